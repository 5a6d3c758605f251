# What `cmake --install` puts where, and the Debian package CPack makes of it.
# The package's version is the project's, as is the one --version prints.
include(GNUInstallDirs)

install(TARGETS tarvex_demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tarvex_print tarvex_wayland LIBRARY DESTINATION ${TARVEX_MODULE_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarvex_demo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# For a stand: a user unit and an autostart entry, shipped but not enabled;
# the README says how to turn either on. User units live under lib/ even
# where libraries go to a multiarch directory.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarvex-demo-kiosk.service
  DESTINATION lib/systemd/user)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarvex-demo-kiosk.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvex_demo)

# The icon theme's sizes, made from the program's own icon at build time.
# The tool runs during the build, so it stays a plain program even in a
# sanitizer build.
add_executable(iconpng ${CMAKE_SOURCE_DIR}/tools/iconpng/iconpng.cpp)
target_link_libraries(iconpng PRIVATE Qt6::Gui)
target_compile_options(iconpng PRIVATE -fno-sanitize=all)
target_link_options(iconpng PRIVATE -fno-sanitize=all)

set(TARVEX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_bmp ${CMAKE_SOURCE_DIR}/resources/icons/9012.bmp)
set(icon_pngs)
foreach(n IN LISTS TARVEX_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/icons/hicolor/${n}x${n}/apps/tarvex_demo.png)
  add_custom_command(OUTPUT ${png}
    COMMAND iconpng ${icon_bmp} ${n} ${png}
    DEPENDS iconpng ${icon_bmp}
    COMMENT "Icon ${n}x${n}"
    VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps)
endforeach()
add_custom_target(tarvex_icons ALL DEPENDS ${icon_pngs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvex-demo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brightwater Load Systems Ltd.")
set(CPACK_PACKAGE_CONTACT "Brightwater Load Systems Ltd. <support@brightwater.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running demonstration of Tarvex")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvex is a file-server workload simulation and stress-testing product.\n"
  "This program shows it in ten pictures with captions, one after another,\n"
  "and opens its information sheet, order form, questions and a press review\n"
  "in windows of their own, ready to print.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's window system plugin for Wayland desktops; X11's comes with Qt itself.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
