# Shared part of the ARM toolchain files: Debian's cross compiler for
# GYR_CROSS_TRIPLET, the target's libraries from the multiarch archive
# (/usr/lib/<triplet>, installed by scripts/install-release-deps), and qemu-user
# to run the target's programs on this machine, for the test discovery and for
# CTest. The headers in /usr/include are the same for every architecture.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${GYR_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${GYR_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${GYR_CROSS_TRIPLET})

# pkg-config must see only the target's .pc files, never the build machine's.
# GYR_CROSS_SYSROOT, when set, is a folder the target's library packages were
# unpacked into instead of the multiarch archive (the armv6 build): their
# archives are linked in, and the test programs run with the cross
# compiler's own loader and C and C++ libraries (/usr/<triplet>/lib), named
# as their interpreter so that qemu needs no -L.
if(GYR_CROSS_SYSROOT)
  set(CMAKE_FIND_ROOT_PATH ${GYR_CROSS_SYSROOT})
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${GYR_CROSS_SYSROOT})
  set(ENV{PKG_CONFIG_LIBDIR}
      "${GYR_CROSS_SYSROOT}/usr/lib/${GYR_CROSS_TRIPLET}/pkgconfig:${GYR_CROSS_SYSROOT}/usr/share/pkgconfig")
  file(GLOB gyr_loader /usr/${GYR_CROSS_TRIPLET}/lib/ld-linux*.so.*)
  list(GET gyr_loader 0 gyr_loader)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--dynamic-linker=${gyr_loader}")
  set(gyr_target_libraries /usr/${GYR_CROSS_TRIPLET}/lib)
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${GYR_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
  set(gyr_target_libraries /lib/${GYR_CROSS_TRIPLET}:/usr/lib/${GYR_CROSS_TRIPLET})
endif()
set(ENV{PKG_CONFIG_PATH} "")

# libgcrypt and libgpg-error for the target, which cannot be installed
# beside this machine's: unpacked by scripts/install-release-deps into the
# armel folder above, or into build-sysroot-<Debian architecture>/ of their
# own (src/league/CMakeLists.txt looks there alone).
if(GYR_CROSS_SYSROOT)
  set(GYR_GCRYPT_SYSROOT ${GYR_CROSS_SYSROOT})
else()
  get_filename_component(GYR_GCRYPT_SYSROOT
                         ${CMAKE_CURRENT_LIST_DIR}/../../build-sysroot-${GYR_DEB_ARCH} ABSOLUTE)
endif()

# qemu-user runs the programs with the target's loader and C library from the
# multiarch archive (libc6:<arch>, in /lib/<triplet>) and the target's library
# path. Not with -L: under qemu 7.2 a forked child of a program started with
# -L hangs before its first system call.
# GYR_QEMU_CPU, when set, names the core to emulate.
set(gyr_qemu_cpu)
if(GYR_QEMU_CPU)
  set(gyr_qemu_cpu -cpu ${GYR_QEMU_CPU})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${GYR_QEMU} ${gyr_qemu_cpu} -E LD_LIBRARY_PATH=${gyr_target_libraries})
