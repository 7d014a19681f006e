# Shared part of the Windows toolchain files: Debian's mingw-w64 cross
# compilers for GYR_MINGW_TRIPLET, the posix-thread variants (std::thread and
# std::mutex), linked statically so that the programs need no DLL but those
# Windows itself has: no libstdc++, libgcc or winpthread beside them.
# scripts/install-windows-deps installs them, and Wine, which runs the
# programs here for the test discovery and for CTest (cmake/wine-run, a
# private prefix per build folder).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${GYR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GYR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${GYR_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GYR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run ${GYR_WINE})
