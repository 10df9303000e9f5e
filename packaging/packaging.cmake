# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Where the program and its desktop entry, icon and AppStream metainfo go on install, and how
# cpack turns that into a Debian package.
include(GNUInstallDirs)

set(BODY_APPLICATION_ID org.bodymeasures.Calculator)
# The day the version in project() came out; change the two together.
set(BODY_RELEASE_DATE 2026-12-22)

# The desktop finds the entry, and through it the icon, by this name.
target_compile_definitions(bodymeasures PRIVATE
  BODY_APPLICATION_ID="${BODY_APPLICATION_ID}" BODY_VERSION="${PROJECT_VERSION}")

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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bodymeasures)
set(CPACK_PACKAGE_VENDOR "Body measures developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for body mass index and weight category")
set(CPACK_PACKAGE_DESCRIPTION
  "Type a weight and a height to see the body mass index and an ideal weight range; add the
waist and hip circumferences and the sex to see the waist-to-hip ratio and a weight category.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Body measures developers")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window names Arial faces; Liberation's metric-compatible ones keep the text in its boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
include(CPack)
