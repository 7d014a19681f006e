# libtelnet, for the libraries that speak telnet (link, server) and the tests
# that play a telnet client, through one target, gyr_telnet: the shared
# library, or in release builds (GYR_STATIC_TELNET) and wholly static ones
# (GYR_FULLY_STATIC) its archive and zlib's (for its compression support), so
# that a sysop's machine needs only the C library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TELNET REQUIRED IMPORTED_TARGET libtelnet)
add_library(gyr_telnet INTERFACE)
if(GYR_STATIC_TELNET OR GYR_FULLY_STATIC)
  find_library(GYR_TELNET_ARCHIVE libtelnet.a HINTS ${TELNET_LIBRARY_DIRS} REQUIRED NO_CACHE)
  find_library(GYR_ZLIB_ARCHIVE libz.a REQUIRED NO_CACHE)
  target_include_directories(gyr_telnet INTERFACE ${TELNET_INCLUDE_DIRS})
  target_link_libraries(gyr_telnet INTERFACE ${GYR_TELNET_ARCHIVE} ${GYR_ZLIB_ARCHIVE})
else()
  target_link_libraries(gyr_telnet INTERFACE PkgConfig::TELNET)
endif()
