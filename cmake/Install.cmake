# Installs the sample data, the manual page and the league's file formats
# beside the executable.
include(GNUInstallDirs)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gyrandor)
install(FILES ${PROJECT_SOURCE_DIR}/docs/gyrandor.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The league's file formats, for other programs to read.
install(FILES ${PROJECT_SOURCE_DIR}/docs/league-format.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/gyrandor)
