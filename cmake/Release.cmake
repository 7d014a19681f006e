# Initial cache of a release build (cmake -C cmake/Release.cmake): optimised,
# warnings as errors, libtelnet and the C++ runtime linked in, so that the
# binary needs nothing at run time beyond the C library. scripts/release uses
# it for every architecture.
set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type")
set(GYR_WERROR ON CACHE BOOL "Treat compiler warnings as errors")
set(GYR_STATIC_TELNET ON CACHE BOOL "Link libtelnet statically")
set(GYR_STATIC_RUNTIME ON CACHE BOOL "Link the C++ runtime into gyrandor")
set(GYR_FULLY_STATIC ON CACHE BOOL "Link gyrandor wholly static, C library and libtelnet included")
# Every object position-independent, for a static-pie program.
set(CMAKE_POSITION_INDEPENDENT_CODE ON CACHE BOOL "Compile position-independent code")
