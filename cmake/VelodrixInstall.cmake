# Install rules and the Debian package. Included at the end of the top-level
# CMakeLists.txt, after every program target exists.
include(GNUInstallDirs)

set(VELODRIX_PACKAGE_NAME velodrix-dbsetup)
set(VELODRIX_PACKAGE_MAINTAINER "Velodrix developers <dev@velodrix.nl>"
  CACHE STRING "Maintainer named in the Debian package")
set(velodrix_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${VELODRIX_PACKAGE_NAME})

# The programs.
install(TARGETS VelodrixDbSetup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET velodrix-db)
  install(TARGETS velodrix-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The default-data database; the program looks for it here when there is none
# beside the program (data/DefaultDataLocation).
install(FILES ${PROJECT_BINARY_DIR}/src/VelodrixDb.mdb DESTINATION ${CMAKE_INSTALL_DATADIR}/velodrix)

# The menu entry of the setup window and the icons of the program and of the
# ".edf" command files (the MIME type itself is installed by src/).
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/nl.velodrix.DbSetup.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/nl.velodrix.DbSetup.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/application-x-velodrix-command.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# Debian wants manual pages and change logs compressed with gzip -9n (no name
# or time stamp, so that the package builds the same every time).
find_program(VELODRIX_GZIP gzip REQUIRED)
set(velodrix_gz_dir ${PROJECT_BINARY_DIR}/gz)
file(MAKE_DIRECTORY ${velodrix_gz_dir})
function(velodrix_gzip_file source target)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${velodrix_gz_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${velodrix_gz_dir}/${name}
    COMMAND ${VELODRIX_GZIP} -9nf ${velodrix_gz_dir}/${name}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${velodrix_gz_dir}/${name}.gz)
endfunction()

# A manual page of section 1 from a page already built (for example by
# configure_file); velodrix-db can add its own page the same way.
function(velodrix_add_man_page page)
  get_filename_component(name ${page} NAME)
  string(MAKE_C_IDENTIFIER "velodrix_man_${name}" target)
  velodrix_gzip_file(${page} ${target})
  install(FILES ${velodrix_gz_dir}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

set(VELODRIX_INSTALLED_DATA_FOLDER ${CMAKE_INSTALL_FULL_DATADIR}/velodrix)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/VelodrixDbSetup.1.in ${PROJECT_BINARY_DIR}/man/VelodrixDbSetup.1 @ONLY)
velodrix_add_man_page(${PROJECT_BINARY_DIR}/man/VelodrixDbSetup.1)
if(TARGET velodrix-db)
  velodrix_add_man_page(${PROJECT_BINARY_DIR}/src/velodrix-db.1)
endif()

# What every Debian package carries in its documentation folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${velodrix_doc_dir})
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
velodrix_gzip_file(${PROJECT_BINARY_DIR}/packaging/changelog velodrix_changelog)
install(FILES ${velodrix_gz_dir}/changelog.gz DESTINATION ${velodrix_doc_dir})

# Checks of the shipped files: desktop entry, MIME type, icons, manual pages
# and the installed tree.
if(VELODRIX_BUILD_TESTS)
  add_test(NAME packaging.shipped_files
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check-shipped-files.sh
    ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CMAKE_INSTALL_PREFIX})
endif()

# The Debian package (scripts/package.sh): cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VELODRIX_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR Velodrix)
set(CPACK_PACKAGE_CONTACT ${VELODRIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "database setup of the Velodrix document management")
set(CPACK_PACKAGE_DESCRIPTION
  "VelodrixDbSetup prepares the database of the Velodrix document-management
application, which keeps documents in electronic binders. Started without
arguments it shows its setup window; with a command line of options it
creates the application schema in a local database file or a SQL Server
database, records the document folder and registers the Office add-in.

The package holds the default-data database, the MIME type of the
application's command files (*.edf) and a menu entry for the setup window.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The setup window needs Qt's platform plugins, which no library links to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The ODBC drivers for the server databases: MariaDB, and FreeTDS for SQL Server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "odbc-mariadb, tdsodbc")
include(CPack)
