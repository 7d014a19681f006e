# The copyright file of the packages (share/doc/gyrandor/copyright, in
# Debian's machine-readable format): Gyrandor's own licence, and every
# library the release binary carries inside it, with its licence, the exact
# version linked (from the package that holds its archive) and where its
# source is. Which libraries those are follows from how gyrandor is linked.
include(GNUInstallDirs)

# The Debian source package and version that holds a file, or "unknown": from
# dpkg, or for a cross build's unpacked libraries from the list
# scripts/install-release-deps wrote beside them.
function(gyr_source_of file out)
  get_filename_component(real "${file}" REALPATH)
  set(result "unknown")
  foreach(sysroot IN ITEMS ${GYR_CROSS_SYSROOT} ${GYR_GCRYPT_SYSROOT})
    if(real MATCHES "^${sysroot}(/.*)$")
      set(inside "${CMAKE_MATCH_1}")
      file(STRINGS "${sysroot}/.packages" listed REGEX "^${inside} ")
      if(listed)
        list(GET listed 0 listed)
        string(REPLACE "${inside} " "" result "${listed}")
      endif()
      set(${out} "${result}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  execute_process(COMMAND dpkg-query -S "${real}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed)
    string(REGEX REPLACE ":[^:]*$" "" owner "${owner}")  # "pkg:arch: /path"
    string(REGEX REPLACE ",.*" "" owner "${owner}")
    execute_process(COMMAND dpkg-query -W -f=\${source:Package}\ \${source:Version} "${owner}"
                    OUTPUT_VARIABLE source RESULT_VARIABLE failed ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT failed AND source)
      set(result "${source}")
    endif()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(gyr_archive_of name out)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(gyr_contents "")
set(gyr_licences "")
macro(gyr_contains what archive licence home)
  gyr_source_of("${archive}" gyr_source)
  string(APPEND gyr_contents " - ${what}: ${licence}\n   built from ${gyr_source} (Debian source package and version);\n   upstream: ${home}\n")
  list(APPEND gyr_licences "${licence}")
endmacro()

if(GYR_FULLY_STATIC)
  gyr_archive_of(libc.a gyr_libc)
  gyr_contains("the GNU C Library" "${gyr_libc}" "LGPL-2.1+"
               "https://www.gnu.org/software/libc/")
endif()
if(GYR_FULLY_STATIC OR GYR_STATIC_RUNTIME)
  gyr_archive_of(libstdc++.a gyr_libstdcxx)
  gyr_contains("libstdc++ and libgcc, the C++ and compiler runtime of GCC" "${gyr_libstdcxx}"
               "GPL-3+ with GCC-exception-3.1 exception" "https://gcc.gnu.org/")
endif()
if(GYR_GCRYPT_LINKED_IN)
  gyr_contains("libgcrypt (the league's Ed25519 signatures)" "${GYR_GCRYPT_ARCHIVE}" "LGPL-2.1+"
               "https://gnupg.org/software/libgcrypt/")
  gyr_contains("libgpg-error (for libgcrypt)" "${GYR_GPG_ERROR_ARCHIVE}" "LGPL-2.1+"
               "https://gnupg.org/software/libgpg-error/")
endif()

set(gyr_league_only "")
if(GYR_GCRYPT_LINKED_IN)
  set(gyr_league_only "; libgcrypt and libgpg-error are\n in bin/gyrandor-league alone")
endif()
if(gyr_contents)
  set(gyr_inside "Comment: The programs, bin/gyrandor and bin/gyrandor-league, are Gyrandor's
 own code linked together with parts of these libraries, each under its own
 licence (the paragraphs below)${gyr_league_only}:
 .
${gyr_contents} .
 Gyrandor's whole source is published under the MIT licence, so anyone may
 rebuild the programs and link them again with a changed version of any of
 these libraries, as the LGPL allows. On Debian and its kin, \"apt-get
 source\" with the name and version above fetches each one's source.
")
else()
  set(gyr_inside "")
endif()

set(gyr_copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Gyrandor
Upstream-Contact: the Gyrandor developers
Source: the Gyrandor source tree this package was made from (version ${PROJECT_VERSION})
${gyr_inside}
Files: *
Copyright: 2026 the Gyrandor developers
License: Expat
")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE gyr_mit)
string(STRIP "${gyr_mit}" gyr_mit)
string(REGEX REPLACE "\n\n" "\n.\n" gyr_mit "${gyr_mit}")
string(REGEX REPLACE "\n" "\n " gyr_mit "${gyr_mit}")
string(APPEND gyr_copyright " ${gyr_mit}\n")

if("LGPL-2.1+" IN_LIST gyr_licences)
  string(APPEND gyr_copyright "
License: LGPL-2.1+
 This library is free software; you can redistribute it and/or modify it
 under the terms of the GNU Lesser General Public License as published by
 the Free Software Foundation; either version 2.1 of the License, or (at
 your option) any later version.
 .
 This library is distributed in the hope that it will be useful, but
 WITHOUT ANY WARRANTY; without even the implied warranty of
 MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU Lesser
 General Public License for more details.
 .
 On Debian systems the full text of the GNU Lesser General Public License
 version 2.1 is in /usr/share/common-licenses/LGPL-2.1; it is also at
 https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html
")
endif()
if("GPL-3+ with GCC-exception-3.1 exception" IN_LIST gyr_licences)
  string(APPEND gyr_copyright "
License: GPL-3+ with GCC-exception-3.1 exception
 This library is free software; you can redistribute it and/or modify it
 under the terms of the GNU General Public License as published by the Free
 Software Foundation; either version 3, or (at your option) any later
 version.
 .
 Under Section 7 of GPL version 3, you are granted additional permissions
 described in the GCC Runtime Library Exception, version 3.1, as published
 by the Free Software Foundation: a program compiled with GCC and linked
 with these runtime libraries may be conveyed under terms of its own
 choice.
 .
 On Debian systems the full text of the GNU General Public License version
 3 is in /usr/share/common-licenses/GPL-3; it and the GCC Runtime Library
 Exception are also at https://www.gnu.org/licenses/gpl-3.0.html and
 https://www.gnu.org/licenses/gcc-exception-3.1.html
")
endif()

file(WRITE ${PROJECT_BINARY_DIR}/copyright "${gyr_copyright}")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/gyrandor)
