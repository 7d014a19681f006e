# 32-bit ARM Linux with hardware floating point (32-bit Raspberry Pi OS, the
# Debian armhf port), built here with Debian's g++-arm-linux-gnueabihf.
# scripts/install-release-deps installs it.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GYR_CROSS_TRIPLET arm-linux-gnueabihf)
set(GYR_QEMU qemu-arm)
set(GYR_DEB_ARCH armhf)
# -Wno-psabi: GCC notes every std::map iterator passed by value because
# GCC 7.1 passed it differently; the whole program is built by one compiler.
set(CMAKE_C_FLAGS_INIT -Wno-psabi)
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
