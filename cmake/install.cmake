# `cmake --install` lays the bundle out under lib/vemora (the program finds its libraries, plug-ins and
# assets beside itself), puts `vemora` on the path, and gives the desktop its menu entry and icon.
include(GNUInstallDirs)
set(VEMORA_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/vemora)

set_target_properties(App Engine PROPERTIES INSTALL_RPATH "$ORIGIN")
set(vemora_plugins DeviceInfoPlugin FileSelectorPlugin GeolocationPlugin SharePlugin SharedPreferencesPlugin
    AppleSignInPlugin SqlitePlugin UrlLauncherPlugin)
set_target_properties(${vemora_plugins} PROPERTIES INSTALL_RPATH "$ORIGIN/..")

install(TARGETS Vemora RUNTIME DESTINATION ${VEMORA_INSTALL_DIR})
install(TARGETS App Engine LIBRARY DESTINATION ${VEMORA_INSTALL_DIR}/lib)
install(TARGETS ${vemora_plugins} LIBRARY DESTINATION ${VEMORA_INSTALL_DIR}/lib/plugins)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${VEMORA_INSTALL_DIR}/assets)

file(RELATIVE_PATH vemora_from_bin /${CMAKE_INSTALL_BINDIR} /${VEMORA_INSTALL_DIR}/Vemora)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${vemora_from_bin}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vemora\" SYMBOLIC)
")
install(FILES ${CMAKE_SOURCE_DIR}/cmake/vemora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/images/app_logo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps RENAME vemora.png)
