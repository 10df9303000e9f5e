# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Where the program, its manual page, desktop entry, icon and AppStream metainfo go on install.
# debian/ makes the Debian package from this install.
include(GNUInstallDirs)

set(body_metainfo ${PROJECT_BINARY_DIR}/packaging/${BODY_APPLICATION_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${BODY_APPLICATION_ID}.metainfo.xml.in ${body_metainfo}
  @ONLY)

# Qt's project setup gives an installed program a run path beside it; ours links only the
# system's libraries, and Debian packages carry no run path.
set_target_properties(bodymeasures PROPERTIES INSTALL_RPATH "")
install(TARGETS bodymeasures RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${BODY_APPLICATION_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${BODY_APPLICATION_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${body_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The page carries the version; scdoc dates it from SOURCE_DATE_EPOCH, which the package build
# sets from debian/changelog. Its first line asks man to run the page through tbl, for its table:
# groff 1.23 renders no table otherwise, and man runs only the preprocessors that line names.
find_program(BODY_SCDOC scdoc REQUIRED)
set(body_man_source ${PROJECT_BINARY_DIR}/docs/bodymeasures.1.scd)
set(body_man_page ${PROJECT_BINARY_DIR}/docs/bodymeasures.1)
configure_file(${PROJECT_SOURCE_DIR}/docs/bodymeasures.1.scd.in ${body_man_source} @ONLY)
add_custom_command(OUTPUT ${body_man_page}
  COMMAND sh -c "{ printf '%s\\n' \"$4\" && \"$1\" <\"$2\"; } >\"$3.new\" && mv \"$3.new\" \"$3\""
    scdoc ${BODY_SCDOC} ${body_man_source} ${body_man_page} "'\\\" t"
  DEPENDS ${body_man_source} VERBATIM)
add_custom_target(man_page ALL DEPENDS ${body_man_page})
install(FILES ${body_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
