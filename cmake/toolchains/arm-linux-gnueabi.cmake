# ARMv6 Linux: the Raspberry Pi Zero, Zero W and Pi 1, and every later Pi on
# a 32-bit system, since ARMv6 code runs on ARMv7 and ARMv8 in 32-bit mode.
# Built here with Debian's armel cross compiler (g++-arm-linux-gnueabi), whose
# C and C++ libraries are ARMv5TE code, which ARMv6 runs; Gyrandor's own code
# is ARMv6 with the Pi's VFP unit, on the armel calling convention. Linked
# wholly static (cmake/Release.cmake), the program runs on an armhf system
# such as Raspberry Pi OS as well, and is packaged as armhf.
# scripts/install-release-deps armv6 installs the compiler and libraries.
set(CMAKE_SYSTEM_PROCESSOR armv6l)
set(GYR_CROSS_TRIPLET arm-linux-gnueabi)
set(GYR_QEMU qemu-arm)
set(GYR_QEMU_CPU arm1176)  # the Raspberry Pi Zero's core: ARMv7 code dies on it
set(GYR_DEB_ARCH armhf)
# -Wno-psabi: GCC notes every std::map iterator passed by value because
# GCC 7.1 passed it differently; the whole program is built by one compiler.
set(CMAKE_C_FLAGS_INIT "-march=armv6 -mfpu=vfp -mfloat-abi=softfp -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-march=armv6 -mfpu=vfp -mfloat-abi=softfp -Wno-psabi")
# libtelnet, zlib, GoogleTest and libvterm for armel, unpacked by
# scripts/install-release-deps armv6.
get_filename_component(GYR_CROSS_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../../build-sysroot-armel ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
