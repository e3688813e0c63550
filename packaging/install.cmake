# Installation (cmake --install) and the Debian package (cpack -G DEB, or scripts/package):
# the program in bin/, the libraries it loads at first use (QR codes, PDF attachments) in
# lib/velorad, its desktop entry, icon and manual page under share/. The program keeps no data
# in these folders: an installed program uses the per-user data folder.
include(GNUInstallDirs)

# The manual page is written at build time from the texts of "Orvidan --help".
add_executable(velorad_manpage src/man_page_main.cpp)
target_link_libraries(velorad_manpage PRIVATE velorad_core)
set(VELORAD_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/Orvidan.1)
add_custom_command(OUTPUT ${VELORAD_MANPAGE} ${VELORAD_MANPAGE}.gz
  COMMAND velorad_manpage ${VELORAD_MANPAGE}
  COMMAND sh -c "gzip -9 -n -c '${VELORAD_MANPAGE}' > '${VELORAD_MANPAGE}.gz'"
  DEPENDS velorad_manpage
  COMMENT "Manual page Orvidan.1"
  VERBATIM)
add_custom_target(velorad_manual ALL DEPENDS ${VELORAD_MANPAGE}.gz)

install(TARGETS Orvidan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Looked for there by the program (src/platform/shell/loaded_library.h).
install(TARGETS velorad_qrcode velorad_pdfattach LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velorad)
install(FILES packaging/velorad.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES src/app/icons/app/velorad-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velorad.png)
endforeach()
install(FILES ${VELORAD_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES src/app/icons/COPYING DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velorad RENAME copyright-icons)

set(VELORAD_MAINTAINER "Tarnel <velorad@tarnel.invalid>" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velorad)
set(CPACK_PACKAGE_VENDOR Tarnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELORAD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "příkazy k úhradě a soubory pro české banky")
set(CPACK_PACKAGE_DESCRIPTION
  "Velorad připraví tištěné příkazy k úhradě a k inkasu a soubory ABO a TXT pro elektronické\n\
bankovnictví, vede vlastní účty, platby, knihu příkazů a knihu závazků dodavatelům. Jedna\n\
instalace obslouží více firem a data mohou ležet ve sdíleném síťovém adresáři.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELORAD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# pxlib (taking over old data) and libzip (archives) are loaded at first use, not linked:
# dpkg-shlibdeps does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pxlib1, libzip4 (>= 1.0)")
# Czech texts in Qt's own dialogs (file choice, printing).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
