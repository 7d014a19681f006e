# 32-bit ARM Linux with hardware floating point (32-bit Raspberry Pi OS, the
# Debian armhf port), built here with Debian's g++-arm-linux-gnueabihf.
# scripts/install-release-deps installs it.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GYR_CROSS_TRIPLET arm-linux-gnueabihf)
set(GYR_QEMU qemu-arm)
set(GYR_DEB_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
