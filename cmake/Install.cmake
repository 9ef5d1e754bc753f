# `cmake --install`: the game in bin/, its resources in share/tumbit/ (the
# game finds them from its own folder: src/engine/storage/files.cpp), a
# desktop entry and an icon. The resources are whatever the build made, so
# install after a full build.
install(TARGETS tumbit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TUMBIT_RESOURCE_DIR}/ DESTINATION ${TUMBIT_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/tumbit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon: the creature on a rounded square, drawn like the other pictures
# (assets/sprites/appIcon.lua), installed at 256 by 256.
set(_icon ${CMAKE_BINARY_DIR}/icon/appIcon)
add_custom_command(
  OUTPUT ${_icon}.png ${_icon}@2x.png ${_icon}@4x.png
  COMMAND spritepack --recipe ${CMAKE_SOURCE_DIR}/assets/sprites/appIcon.lua --lib ${CMAKE_SOURCE_DIR}/assets/sprites/lib
          --image ${_icon}.png
  DEPENDS spritepack ${CMAKE_SOURCE_DIR}/assets/sprites/appIcon.lua
  COMMENT "Drawing the desktop icon"
  VERBATIM)
add_custom_target(tumbit_icon ALL DEPENDS ${_icon}.png)
install(FILES ${_icon}@2x.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME tumbit.png)
