# What `cmake --install` puts where, and the Debian package CPack makes of it (docs/packaging.md).
# Components: runtime (the binary), assets (the asset folder), desktop (the launcher, the
# metadata, the icons, the manual page and the documents).
include(GNUInstallDirs)

set(VEYRIN_APP_ID com.example.veyrin)
set(VEYRIN_INSTALL_ASSET_DIR ${CMAKE_INSTALL_DATADIR}/veyrin/assets)
option(VEYRIN_FONT_LINKS "Install the fonts as links to the system's font files instead of copies" ON)

install(TARGETS veyrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

# The build's stamps are not assets, and the fonts follow below.
install(DIRECTORY ${VEYRIN_ASSET_DIR}/ DESTINATION ${VEYRIN_INSTALL_ASSET_DIR} COMPONENT assets
  PATTERN .stamp EXCLUDE
  PATTERN .generated EXCLUDE
  PATTERN Fonts EXCLUDE)
# The fonts are Debian's (fonts-dejavu-core, fonts-noto-cjk): linked, the package carries no
# copy of 40 MB of fonts, and the fonts get the font packages' updates. The links are made when
# installing, for the prefix installed to: relative where the fonts lie under it (/usr, as Debian
# wants), absolute elsewhere (a prefix in the home folder, say).
if(VEYRIN_FONT_LINKS)
  install(CODE "
    set(fonts \"${VEYRIN_FONT_FILES}\")
    set(folder \"\${CMAKE_INSTALL_PREFIX}/${VEYRIN_INSTALL_ASSET_DIR}/Fonts\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${folder}\")
    foreach(font IN LISTS fonts)
      get_filename_component(name \"\${font}\" NAME)
      set(target \"\${font}\")
      string(FIND \"\${font}\" \"\${CMAKE_INSTALL_PREFIX}/\" at)
      if(at EQUAL 0)
        file(RELATIVE_PATH target \"\${folder}\" \"\${font}\")
      endif()
      message(STATUS \"Linking: \$ENV{DESTDIR}\${folder}/\${name} -> \${target}\")
      file(REMOVE \"\$ENV{DESTDIR}\${folder}/\${name}\")
      file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${folder}/\${name}\" SYMBOLIC)
    endforeach()
  " COMPONENT assets)
else()
  install(FILES ${VEYRIN_FONT_FILES} DESTINATION ${VEYRIN_INSTALL_ASSET_DIR}/Fonts COMPONENT assets)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/veyrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT desktop)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VEYRIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT desktop)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${VEYRIN_ASSET_DIR}/Icons/veyrin-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME veyrin.png COMPONENT desktop)
endforeach()

# Debian wants the manual page and the changelog compressed, without a time stamp in them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed ${CMAKE_BINARY_DIR}/install/compressed)
add_custom_command(
  OUTPUT ${compressed}/veyrin.6.gz ${compressed}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/veyrin.6 ${CMAKE_SOURCE_DIR}/packaging/changelog
          ${compressed}/
  COMMAND ${GZIP_PROGRAM} -9nf ${compressed}/veyrin.6 ${compressed}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/veyrin.6 ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${compressed}/veyrin.6.gz ${compressed}/changelog.gz)
install(FILES ${compressed}/veyrin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT desktop)
install(FILES ${compressed}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT desktop)

set(CPACK_PACKAGE_NAME veyrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Veyrin developers")
# The project has no site or mail host of its own: a packager names themselves here. The
# default is in the reserved .invalid domain, so that it is never taken for a working address.
set(VEYRIN_PACKAGE_CONTACT "The Veyrin developers <veyrin@veyrin.invalid>" CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_CONTACT "${VEYRIN_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card-matching game over a hidden picture")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installs into a staging DESTDIR with the real prefix, so the font links are made for /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The extended description; CPack puts the summary above it and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Each stage deals face-down pairs over a blurred, darkened illustration and
shows every card for a short moment first. Every matched pair makes the
picture sharper and brighter until the board is empty. Stages have a time
limit; cleared stages open the next ones and add their picture to a gallery.")
# The libraries from the binary itself; the fonts the assets link to; xdg-open for the links
# the settings open in the browser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
