# libtelnet, for the tests only: they hold the program's own telnet codec
# against it and play a telnet client with it. The program itself needs it
# on no platform.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TELNET REQUIRED IMPORTED_TARGET libtelnet)
add_library(gyr_libtelnet INTERFACE)
target_link_libraries(gyr_libtelnet INTERFACE PkgConfig::TELNET)
