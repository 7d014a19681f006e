# libtelnet, for the tests only: they hold the program's own telnet codec
# against it and play a telnet client with it. The program itself needs it
# on no platform. A release build (GYR_FULLY_STATIC) links the tests against
# its archive and zlib's (for its compression support): a cross build's
# libraries may be archives alone (the ARMv6 sysroot).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TELNET REQUIRED IMPORTED_TARGET libtelnet)
add_library(gyr_libtelnet INTERFACE)
if(GYR_FULLY_STATIC)
  find_library(GYR_TELNET_ARCHIVE libtelnet.a HINTS ${TELNET_LIBRARY_DIRS} REQUIRED NO_CACHE)
  find_library(GYR_ZLIB_ARCHIVE libz.a REQUIRED NO_CACHE)
  target_include_directories(gyr_libtelnet INTERFACE ${TELNET_INCLUDE_DIRS})
  target_link_libraries(gyr_libtelnet INTERFACE ${GYR_TELNET_ARCHIVE} ${GYR_ZLIB_ARCHIVE})
else()
  target_link_libraries(gyr_libtelnet INTERFACE PkgConfig::TELNET)
endif()
