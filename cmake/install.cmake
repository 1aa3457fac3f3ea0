# SPDX-License-Identifier: GPL-2.0-or-later
# The installed layout, for `cmake --install`, `make install` and a package's
# build, in the folders of GNUInstallDirs (CMAKE_INSTALL_BINDIR, LIBDIR,
# DATADIR, MANDIR; a package sets LIBDIR to lib/<multiarch>). The program
# finds its modules in LIBDIR/tunewerk and its data in DATADIR/tunewerk
# through its own path and the relative paths the build was configured with
# (build_info.h), so these must lie below the prefix as configured.
install(SCRIPT cmake/install_prefix.cmake)
install(TARGETS tunewerk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tunewerk_window tunewerk_pdf tunewerk_svg tunewerk_dxf tunewerk_xml tunewerk-synth
  tunewerk-seq
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tunewerk
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The manual and the MIDI document are the demo folder's, which every new
# working folder copies; beside the demo only the notes on scripted runs.
install(FILES docs/headless.md DESTINATION ${CMAKE_INSTALL_DATADIR}/tunewerk)
install(DIRECTORY examples/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tunewerk/demo
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
# The organ scale folders, for tunewerk --new-folder --scale.
install(DIRECTORY examples/organs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tunewerk/organs
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
install(FILES data/tunewerk.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The AppStream description of the program for software centres, with the
# version of the build.
configure_file(data/tunewerk.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/generated/org.tunewerk.tunewerk.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/org.tunewerk.tunewerk.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The launcher, the manual pages and the desktop entry name installed paths,
# so they are filled in when they are installed, with the prefix of that
# install (`cmake --install --prefix` may differ from the configured one).
install(CODE "set(TUNEWERK_FILLED_DIR [==[${CMAKE_BINARY_DIR}/install-filled]==])
set(TUNEWERK_VERSION [==[${PROJECT_VERSION}]==])
set(TUNEWERK_BINDIR [==[${CMAKE_INSTALL_BINDIR}]==])
set(TUNEWERK_LIBDIR [==[${CMAKE_INSTALL_LIBDIR}]==])
set(TUNEWERK_DATADIR [==[${CMAKE_INSTALL_DATADIR}]==])
set(TUNEWERK_MANDIR [==[${CMAKE_INSTALL_MANDIR}]==])")
install(SCRIPT cmake/install_filled.cmake)
