# `cmake --install build/rel --prefix DIR` puts the three programs in DIR/bin, the files they ship
# to every household in DIR/share/cartwise (where a program in DIR/bin looks for them: ../share/cartwise),
# and the desktop entries, the icon and the AppStream metainfo in the XDG places under DIR/share.
include(GNUInstallDirs)
set(CW_DESKTOP_ID example.cartwise.Cartwise)

install(TARGETS Cartwise CartwiseEOY Folioseed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cartwise)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${CW_DESKTOP_ID}.desktop ${PROJECT_SOURCE_DIR}/dist/${CW_DESKTOP_ID}EOY.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${CW_DESKTOP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${CW_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
