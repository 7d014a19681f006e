# libtelnet, for the libraries that speak telnet (link, server) and the tests
# that play a telnet client, through one target, gyr_libtelnet: the shared
# library, or in release builds (GYR_STATIC_TELNET) and wholly static ones
# (GYR_FULLY_STATIC) its archive and zlib's (for its compression support), so
# that a sysop's machine needs only the C library.
option(GYR_STATIC_TELNET "Link libtelnet statically" OFF)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TELNET REQUIRED IMPORTED_TARGET libtelnet)
add_library(gyr_libtelnet INTERFACE)
if(GYR_STATIC_TELNET OR GYR_FULLY_STATIC)
  find_library(GYR_TELNET_ARCHIVE libtelnet.a HINTS ${TELNET_LIBRARY_DIRS} REQUIRED NO_CACHE)
  find_library(GYR_ZLIB_ARCHIVE libz.a REQUIRED NO_CACHE)
  target_include_directories(gyr_libtelnet INTERFACE ${TELNET_INCLUDE_DIRS})
  target_link_libraries(gyr_libtelnet INTERFACE ${GYR_TELNET_ARCHIVE} ${GYR_ZLIB_ARCHIVE})
else()
  target_link_libraries(gyr_libtelnet INTERFACE PkgConfig::TELNET)
endif()
