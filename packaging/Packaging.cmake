# What `cmake --install` puts where, and the Debian package CPack makes of it (`make package`).
# The program finds its content at ../share/velomire/assets from its bin/ folder, so the
# installed tree works wherever the prefix is.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(generated ${PROJECT_BINARY_DIR}/packaging)
set(icon_sizes 64 256)
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${generated}/icons/${size}/velomire.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/make_icon.py ${generated}/icons ${icon_sizes}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make_icon.py ${PROJECT_SOURCE_DIR}/scripts/make_sprites.py
  COMMENT "Drawing the application icon")
add_custom_command(
  OUTPUT ${generated}/velomire.6.gz
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/make_manpage.py $<TARGET_FILE:velomire>
          ${PROJECT_VERSION} ${generated}/velomire.6.gz
  DEPENDS velomire ${PROJECT_SOURCE_DIR}/scripts/make_manpage.py
  COMMENT "Writing the manual page from --help")
# Debian's changelog goes compressed, without a time stamp, so two builds give the same bytes.
add_custom_command(
  OUTPUT ${generated}/changelog.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${generated}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(velomire_desktop_files ALL DEPENDS ${icon_files} ${generated}/velomire.6.gz ${generated}/changelog.gz)

install(TARGETS velomire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velomire/assets
        PATTERN "*.md" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velomire.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# What software centres list the game by.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.velomire.velomire.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${icon_sizes})
  install(FILES ${generated}/icons/${size}/velomire.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${generated}/velomire.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${generated}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The text is drawn with the system's fonts, so the package depends on whichever package owns them
# on the machine that builds it.
set(font_packages)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  execute_process(COMMAND dpkg-query -S ${VELOMIRE_SYSTEM_FONTS}/${font}
                  OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE owner_status)
  if(owner_status EQUAL 0 AND owner MATCHES "^([^:,]+):")
    list(APPEND font_packages ${CMAKE_MATCH_1})
  else()
    message(WARNING "No Debian package owns ${VELOMIRE_SYSTEM_FONTS}/${font}; the package will not name its fonts")
  endif()
endforeach()
list(REMOVE_DUPLICATES font_packages)
list(JOIN font_packages ", " font_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velomire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velomire developers")
set(CPACK_PACKAGE_CONTACT "Velomire developers <developers@velomire.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view wheel race: grow and shrink your wheel")
# Lines under 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Drag up to grow your wheel and down to shrink it. A big wheel climbs steps\nand bridges gaps, a small one slips under low ceilings and is quick on the\nflat. Beat the other wheel to the end of the track; the coin tile you stop\non pays out.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${font_depends}")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/games-folder.cmake)
include(CPack)
