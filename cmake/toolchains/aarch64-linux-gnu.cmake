# 64-bit ARM Linux (64-bit Raspberry Pi OS and other ARM boards), built here
# with Debian's g++-aarch64-linux-gnu. scripts/install-release-deps installs it.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GYR_CROSS_TRIPLET aarch64-linux-gnu)
set(GYR_QEMU qemu-aarch64)
set(GYR_DEB_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
