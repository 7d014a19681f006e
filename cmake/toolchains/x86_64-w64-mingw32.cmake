# 64-bit Windows, built here with Debian's g++-mingw-w64-x86-64-posix and run
# under wine64.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(GYR_MINGW_TRIPLET x86_64-w64-mingw32)
set(GYR_WINE wine)
include(${CMAKE_CURRENT_LIST_DIR}/MingwDebian.cmake)
