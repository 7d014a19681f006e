# Packages (cpack in the build folder): a .deb for Debian and its kin and a
# .tar.gz for other distributions, each holding the program, the sample data,
# the manual page and the sysop part of the README.
include(GNUInstallDirs)

# The sysop README (cmake/SysopReadme.cmake), with a few lines on where the
# package put things.
include(${CMAKE_CURRENT_LIST_DIR}/SysopReadme.cmake)
file(WRITE ${PROJECT_BINARY_DIR}/README.sysop.md
"# Gyrandor ${PROJECT_VERSION}

A word-puzzle door game for bulletin-board systems.

Where the packages put it: the .deb installs the program as /usr/bin/gyrandor (and beside it
/usr/bin/gyrandor-league, which runs the league's commands for it), the sample data in
/usr/share/gyrandor/, the manual page in /usr/share/man/man6/gyrandor.6, and this file
and the copyright file (the licences of Gyrandor and of the libraries linked into it) in
/usr/share/doc/gyrandor/. The .tar.gz holds the same under bin/ and share/: unpack it anywhere
and run bin/gyrandor, which finds its sample data in share/gyrandor next to bin/. The commands
below name /usr/local; put in the paths of your install.

The manual page: `man 6 gyrandor`. A minimal system may have no `man` at all: install man-db
(`apt-get install man-db`), and `man ./gyrandor.6` then reads the page from the .tar.gz's
share/man/man6/ as well.

${gyr_sysop}")
install(FILES ${PROJECT_BINARY_DIR}/README.sysop.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/gyrandor RENAME README.md)

include(${CMAKE_CURRENT_LIST_DIR}/Copyright.cmake)

# The package architecture: the toolchain file's for a cross build, else
# this machine's.
if(NOT GYR_DEB_ARCH)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE GYR_DEB_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT GYR_DEB_ARCH)
  set(GYR_DEB_ARCH ${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME gyrandor)
set(CPACK_PACKAGE_VENDOR "Gyrandor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-puzzle door game for bulletin-board systems")
set(CPACK_PACKAGE_FILE_NAME gyrandor-${PROJECT_VERSION}-linux-${GYR_DEB_ARCH})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${GYR_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GYR_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION "A caller spins a wheel, names consonants to uncover a hidden \
phrase, buys vowels and solves it; the results go to a high-score list shared by every node. Runs \
as a native door (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF, CHAIN.TXT; standard I/O or an inherited \
telnet socket), as a local game, and as a small multi-node telnet server.")
# Depends comes from what the built program asks of its loader, when cpack
# runs (PackageDepends.cmake).
set(CPACK_GYR_BINARIES ${PROJECT_BINARY_DIR}/src/gyrandor ${PROJECT_BINARY_DIR}/src/gyrandor-league)
set(CPACK_GYR_READELF ${CMAKE_READELF})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageDepends.cmake)
include(CPack)
