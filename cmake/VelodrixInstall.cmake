# Install rules and the Debian package. Included at the end of the top-level
# CMakeLists.txt, after every program target exists.
include(GNUInstallDirs)

set(VELODRIX_PACKAGE_NAME velodrix-dbsetup)
set(VELODRIX_PACKAGE_MAINTAINER "Velodrix developers <dev@velodrix.nl>"
  CACHE STRING "Maintainer named in the Debian package")
set(velodrix_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${VELODRIX_PACKAGE_NAME})

# The programs.
install(TARGETS VelodrixDbSetup velodrix-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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
# A source that a rule of another folder makes needs that rule's target as
# well (PRODUCED_BY): only Ninja follows a file dependency across folders.
function(velodrix_gzip_file source target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PRODUCED_BY" "")
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${velodrix_gz_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${velodrix_gz_dir}/${name}
    COMMAND ${VELODRIX_GZIP} -9nf ${velodrix_gz_dir}/${name}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${velodrix_gz_dir}/${name}.gz)
  if(arg_PRODUCED_BY)
    add_dependencies(${target} ${arg_PRODUCED_BY})
  endif()
endfunction()

# A manual page of section 1 from a page already made (by configure_file, or
# by the rule of the target PRODUCED_BY).
function(velodrix_add_man_page page)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRODUCED_BY" "")
  get_filename_component(name ${page} NAME)
  string(MAKE_C_IDENTIFIER "velodrix_man_${name}" target)
  velodrix_gzip_file(${page} ${target} PRODUCED_BY ${arg_PRODUCED_BY})
  install(FILES ${velodrix_gz_dir}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

set(VELODRIX_INSTALLED_DATA_FOLDER ${CMAKE_INSTALL_FULL_DATADIR}/velodrix)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/VelodrixDbSetup.1.in ${PROJECT_BINARY_DIR}/man/VelodrixDbSetup.1 @ONLY)
velodrix_add_man_page(${PROJECT_BINARY_DIR}/man/VelodrixDbSetup.1)
velodrix_add_man_page(${PROJECT_BINARY_DIR}/src/velodrix-db.1 PRODUCED_BY velodrix_db_manpage)

# What every Debian package carries in its documentation folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${velodrix_doc_dir})
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
velodrix_gzip_file(${PROJECT_BINARY_DIR}/packaging/changelog velodrix_changelog)
install(FILES ${velodrix_gz_dir}/changelog.gz DESTINATION ${velodrix_doc_dir})

# Checks of the shipped files: desktop entry, MIME type, icons, manual pages
# and the installed tree; and a build of what is installed with CMake's default
# generator (the first run in a build folder compiles the library once more).
if(BUILD_TESTING)
  add_test(NAME packaging.shipped_files
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check-shipped-files.sh
    ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CMAKE_INSTALL_PREFIX})
  # The rules are the same in the sanitized build: checked once, in the regular one.
  if(NOT VELODRIX_SANITIZE)
    add_test(NAME packaging.default_generator
      COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check-default-generator.sh
      ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/default-generator)
    set_tests_properties(packaging.default_generator PROPERTIES TIMEOUT 1800)
  endif()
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

velodrix-db, the administrator's command, shows a database's schema version
and pending upgrade steps, upgrades it to the current version (with a backup
and a lock), creates new databases (local files or on a server), copies
the application's tables between databases and edits the settings, from a
shell or a script.

Local database files need nothing more. Server databases are reached through
unixODBC: MariaDB and MySQL with the MariaDB ODBC driver (odbc-mariadb), SQL
Server with FreeTDS (tdsodbc); both drivers are recommended.

The package holds the default-data database, the MIME type of the
application's command files (*.edf), a menu entry for the setup window, the
manual pages and the bash completion of velodrix-db.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library links to: Qt's platform plugins (the setup window), its
# SVG plugins (the window icon) and its translations (the standard buttons
# in Dutch, under the program's Dutch questions).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n")
# The ODBC drivers for the server databases: MariaDB, and FreeTDS for SQL Server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "odbc-mariadb, tdsodbc")
include(CPack)
