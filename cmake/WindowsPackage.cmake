# The Windows release package: `cmake --build BUILD --target gyr_windows_zip`
# makes gyrandor-VERSION-windows-x64.zip (or -x86) in the build folder,
# holding bin/gyrandor.exe (stripped), the sample data in share/gyrandor/
# (where a local game finds it, as in the Linux .tar.gz), the sysop part of
# the README as README.txt and the licence as LICENSE.txt, both with CRLF
# line ends for Notepad and the like. scripts/release makes both and checks
# what the zipped program imports.
include(${CMAKE_CURRENT_LIST_DIR}/SysopReadme.cmake)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(gyr_windows_arch x64)
else()
  set(gyr_windows_arch x86)
endif()
set(gyr_zip_name gyrandor-${PROJECT_VERSION}-windows-${gyr_windows_arch})
set(gyr_readme_text "Gyrandor ${PROJECT_VERSION} for Windows (${gyr_windows_arch})

A word-puzzle door game for bulletin-board systems.

What this package holds: bin\\gyrandor.exe, the program, which needs no DLL beyond those
Windows has; the sample data in share\\gyrandor\\, which a local game copies into its own
folder and which a door's folder starts from (copy it there); this file; LICENSE.txt. The
commands below name Linux paths where they are the same on both; on Windows give the paths of
your install, and see \"Windows boards\" for what differs.

${gyr_sysop}")
string(REPLACE "\r\n" "\n" gyr_readme_text "${gyr_readme_text}")
string(REPLACE "\n" "\r\n" gyr_readme_text "${gyr_readme_text}")
file(WRITE ${PROJECT_BINARY_DIR}/windows-package/README.txt "${gyr_readme_text}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE gyr_licence)
string(REPLACE "\r\n" "\n" gyr_licence "${gyr_licence}")
string(REPLACE "\n" "\r\n" gyr_licence "${gyr_licence}")
file(WRITE ${PROJECT_BINARY_DIR}/windows-package/LICENSE.txt "${gyr_licence}")

set(gyr_stage ${PROJECT_BINARY_DIR}/windows-package/${gyr_zip_name})
add_custom_target(
  gyr_windows_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${gyr_stage} ${PROJECT_BINARY_DIR}/${gyr_zip_name}.zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gyr_stage}/bin ${gyr_stage}/share/gyrandor
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:gyrandor> ${gyr_stage}/bin/gyrandor.exe
  COMMAND ${CMAKE_STRIP} ${gyr_stage}/bin/gyrandor.exe
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data ${gyr_stage}/share/gyrandor
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/windows-package/README.txt
          ${PROJECT_BINARY_DIR}/windows-package/LICENSE.txt ${gyr_stage}
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/windows-package ${CMAKE_COMMAND} -E tar
          cf ${PROJECT_BINARY_DIR}/${gyr_zip_name}.zip --format=zip ${gyr_zip_name}
  DEPENDS gyrandor
  COMMENT "Packing ${gyr_zip_name}.zip"
  VERBATIM)
