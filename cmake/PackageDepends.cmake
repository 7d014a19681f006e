# Read by cpack for each package it makes. The .deb goes to /usr. A wholly
# static program (the release build: no interpreter, no shared library)
# depends on nothing. Otherwise the package depends on the C library version
# the program needs (the highest GLIBC_ symbol version it uses) and on
# libgcrypt when that is linked as a shared library. Any other shared library
# stops the package: its Depends would be wrong.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)

if(NOT CPACK_GYR_READELF)
  set(CPACK_GYR_READELF readelf)
endif()
# Both programs: gyrandor and gyrandor-league, which alone may need libgcrypt.
set(elf "")
foreach(binary IN LISTS CPACK_GYR_BINARIES)
  execute_process(COMMAND ${CPACK_GYR_READELF} --wide --program-headers --dynamic --version-info
                          ${binary}
                  OUTPUT_VARIABLE one RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read ${binary} with ${CPACK_GYR_READELF}")
  endif()
  string(APPEND elf "${one}")
endforeach()

set(glibc 0)
string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${elf}")
foreach(v IN LISTS versions)
  string(REPLACE "GLIBC_" "" v ${v})
  if(v VERSION_GREATER glibc)
    set(glibc ${v})
  endif()
endforeach()
string(FIND "${elf}" "Requesting program interpreter" interpreter)
if(interpreter LESS 0 AND NOT elf MATCHES "\\(NEEDED\\)")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
  message(STATUS "gyrandor.deb Depends nothing: the programs are wholly static")
  return()
endif()
set(depends "libc6 (>= ${glibc})")

string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed "${elf}")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${entry}")
  if(library MATCHES "^(libc|libm|libpthread|libdl|librt|libutil)\\.so\\.[0-9]+$"
     OR library MATCHES "^ld-linux")
    # the C library
  elseif(library STREQUAL "libgcrypt.so.20")  # the league's signatures, when not linked in
    string(APPEND depends ", libgcrypt20")
  elseif(library STREQUAL "libgpg-error.so.0")
    string(APPEND depends ", libgpg-error0")
  else()
    message(FATAL_ERROR "${CPACK_GYR_BINARIES} need ${library}, which the package cannot name")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
message(STATUS "gyrandor.deb Depends: ${depends}")
