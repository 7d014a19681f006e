# Installs the sample data and the manual page beside the executable.
include(GNUInstallDirs)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gyrandor)
install(FILES ${PROJECT_SOURCE_DIR}/docs/gyrandor.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
