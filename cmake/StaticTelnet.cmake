# Release builds (GYR_STATIC_TELNET) link libtelnet's archive, and zlib's for
# its compression support, so that a sysop's machine needs only the C
# library. The libraries that use libtelnet link PkgConfig::TELNET; made here
# first and global, it is the target their own pkg_check_modules calls find.
option(GYR_STATIC_TELNET "Link libtelnet statically" OFF)
if(GYR_STATIC_TELNET)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TELNET REQUIRED IMPORTED_TARGET GLOBAL libtelnet)
  find_library(GYR_TELNET_ARCHIVE libtelnet.a HINTS ${TELNET_LIBRARY_DIRS} REQUIRED NO_CACHE)
  find_library(GYR_ZLIB_ARCHIVE libz.a REQUIRED NO_CACHE)
  set_property(TARGET PkgConfig::TELNET PROPERTY
               INTERFACE_LINK_LIBRARIES ${GYR_TELNET_ARCHIVE} ${GYR_ZLIB_ARCHIVE})
endif()
