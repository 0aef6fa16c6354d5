# The Debian package: the module with its sounds, the host program, the
# doctor and the tools, and the host database's schema, migrations and demo.
#   /usr/bin                         programs
#   /usr/lib/deboning-station        the module and its sounds (the host looks there)
#   /usr/share/deboning-station/db   erp/db as it is in the source (load.sh, roles.sql, schema/, demo/)
#   /usr/share/doc/deboning-station  copyright, changelog, the guide
include(GNUInstallDirs)
set(DEBONING_PASTA_MODULO lib/deboning-station)

install(TARGETS M41207_PD20318 LIBRARY DESTINATION ${DEBONING_PASTA_MODULO})
install(DIRECTORY ${CMAKE_BINARY_DIR}/sounds/ DESTINATION ${DEBONING_PASTA_MODULO}/sounds)
install(TARGETS terva-host deboning-doctor scale-sim reader-sim printer-sim scale-monitor label-decode label-preview
                label-print station-load
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/erp/db/ DESTINATION ${CMAKE_INSTALL_DATADIR}/deboning-station/db
        USE_SOURCE_PERMISSIONS FILES_MATCHING PATTERN "*.sql" PATTERN "*.sh" PATTERN "*.md" PATTERN bench EXCLUDE)

set(DEBONING_DOC ${CMAKE_INSTALL_DATADIR}/doc/deboning-station)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${DEBONING_DOC})
# Debian keeps a package's changelog compressed.
set(DEBONING_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${DEBONING_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${DEBONING_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(deboning_changelog ALL DEPENDS ${DEBONING_CHANGELOG_GZ})
install(FILES ${DEBONING_CHANGELOG_GZ} DESTINATION ${DEBONING_DOC})
if(EXISTS ${CMAKE_SOURCE_DIR}/docs)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${DEBONING_DOC}/guide)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deboning-station)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Deboning station team <deboning-station@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "weighing station of a meat plant's deboning line")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The plug-in module of the plant's ERP that weighs the cuts of a deboning
line on an industrial scale, ties each weighing to its production order
and raw-material label, and prints the box label. With the ERP host
program, the station doctor (deboning-doctor), the scale, reader and
printer simulators, the scale monitor, the label tools and the load tool,
and the host database's schema.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt plugins the programs load at run time are not linked, so the
# dependency scan cannot see them: the PostgreSQL driver and the offscreen
# and X11 platforms come with these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-psql, libqt6gui6, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
