# 32-bit Windows (the build Synchronet's Windows doors use), built here with
# Debian's g++-mingw-w64-i686-posix and run under wine (wine32:i386).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(GYR_MINGW_TRIPLET i686-w64-mingw32)
set(GYR_WINE wine)
include(${CMAKE_CURRENT_LIST_DIR}/MingwDebian.cmake)
