# The installed layout, for `cmake --install`, `make install` and a package's
# build. The program finds its modules as ../lib/tunewerk/ beside its own bin/
# folder, so these folders are fixed, below whatever prefix is chosen.
install(SCRIPT cmake/install_prefix.cmake)
install(TARGETS tunewerk RUNTIME DESTINATION bin)
install(TARGETS tunewerk_window tunewerk_pdf tunewerk_svg tunewerk_dxf tunewerk-synth tunewerk-seq
  LIBRARY DESTINATION lib/tunewerk
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES docs/TUNEWERK.doc docs/MIDICONV.DOC docs/headless.md DESTINATION share/tunewerk)
install(DIRECTORY examples/demo/ DESTINATION share/tunewerk/demo
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
# The organ scale folders, for tunewerk --new-folder --scale.
install(DIRECTORY examples/organs/ DESTINATION share/tunewerk/organs
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
install(FILES data/tunewerk.svg DESTINATION share/icons/hicolor/scalable/apps)

# The launcher, the manual pages and the desktop entry name installed paths,
# so they are filled in when they are installed, with the prefix of that
# install (`cmake --install --prefix` may differ from the configured one).
install(CODE "set(TUNEWERK_FILLED_DIR [==[${CMAKE_BINARY_DIR}/install-filled]==])")
install(SCRIPT cmake/install_filled.cmake)
