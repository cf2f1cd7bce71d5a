# The Debian package. With -DQUILLON_PACKAGE_LAYOUT=ON and CMAKE_INSTALL_PREFIX=/usr,
# cmake --install gives the layout of a Linux program and cpack -G DEB packs it
# (scripts/package does both):
#   lib/quillon/KOVA/ORV/{BIN,LIB}   the program tree, read-only, with its VERSION beside it
#   bin/quillon                      launcher that runs the desktop program from a per-user copy
#   bin/quillon-cli                  link to the installed tool, which runs in place
#   share/...                        desktop entry, icons, AppStream metainfo, man pages,
#                                    bash completion; in doc/quillon the README, the user
#                                    guide, the JSON schema, the samples, copyright, changelog
# Without the option nothing here applies and scripts/stage keeps its KOVA/ORV tree.
option(QUILLON_PACKAGE_LAYOUT "Install as a Linux program under the prefix, for the Debian package" OFF)
if(NOT QUILLON_PACKAGE_LAYOUT)
  return()
endif()

set(QUILLON_TREE_DIR lib/quillon)
set(QUILLON_INSTALL_BIN_DIR "${QUILLON_TREE_DIR}/KOVA/ORV/BIN" CACHE STRING "Installed program folder, relative to the prefix")
set(QUILLON_INSTALL_LIB_DIR "${QUILLON_TREE_DIR}/KOVA/ORV/LIB" CACHE STRING "Installed updater folder, relative to the prefix")
set(QUILLON_TREE "${CMAKE_INSTALL_PREFIX}/${QUILLON_TREE_DIR}")
# The package is built from its own targets; the tests and tools need not be built for it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${pkg_out})

# The desktop program's launcher; the command-line tool keeps its working folders in the
# user's runtime or cache folder and runs straight from the read-only tree.
configure_file(${pkg_src}/quillon.sh ${pkg_out}/quillon @ONLY)
file(CREATE_LINK ../${QUILLON_INSTALL_BIN_DIR}/quillon-cli ${pkg_out}/quillon-cli SYMBOLIC)
install(PROGRAMS ${pkg_out}/quillon DESTINATION bin)
install(FILES ${pkg_out}/quillon-cli DESTINATION bin)
file(WRITE ${pkg_out}/VERSION "${PROJECT_VERSION}\n")
install(FILES ${pkg_out}/VERSION DESTINATION ${QUILLON_TREE_DIR})

string(TIMESTAMP RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${pkg_src}/quillon.desktop.in ${pkg_out}/quillon.desktop @ONLY)
# AppStream wants a reverse-DNS id, and the file named after it.
configure_file(${pkg_src}/quillon.metainfo.xml.in ${pkg_out}/invalid.quillon.Quillon.metainfo.xml @ONLY)
install(FILES ${pkg_out}/quillon.desktop DESTINATION share/applications)
install(FILES ${pkg_out}/invalid.quillon.Quillon.metainfo.xml DESTINATION share/metainfo)
install(FILES ${pkg_src}/quillon-cli.bash-completion DESTINATION share/bash-completion/completions RENAME quillon-cli)

# Icons at the usual sizes, from the program's stamp picture.
find_program(QUILLON_CONVERT NAMES convert-im6.q16 convert-im7.q16 REQUIRED)
set(picture ${CMAKE_SOURCE_DIR}/resources/pictures/stamp.png)
set(package_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${pkg_out}/icons/${size}x${size}/quillon.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg_out}/icons/${size}x${size}
    COMMAND ${QUILLON_CONVERT} ${picture} -trim +repage -resize ${size}x${size} -background none
            -gravity center -extent ${size}x${size} -strip ${icon}
    DEPENDS ${picture} VERBATIM)
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  list(APPEND package_files ${icon})
endforeach()

# Man pages, written for readers; both gzipped without a time stamp so the package is the
# same from one build to the next.
find_program(QUILLON_GZIP gzip REQUIRED)
configure_file(${pkg_src}/quillon.1 ${pkg_out}/quillon.1 @ONLY)
configure_file(${pkg_src}/quillon-cli.1 ${pkg_out}/quillon-cli.1 @ONLY)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(CHANGELOG_DATE ${changelog_date})
configure_file(${pkg_src}/changelog ${pkg_out}/changelog @ONLY)
foreach(page quillon.1 quillon-cli.1 changelog)
  add_custom_command(OUTPUT ${pkg_out}/${page}.gz
    COMMAND ${QUILLON_GZIP} -9nkf ${pkg_out}/${page}
    DEPENDS ${pkg_out}/${page} VERBATIM)
  list(APPEND package_files ${pkg_out}/${page}.gz)
endforeach()
install(FILES ${pkg_out}/quillon.1.gz ${pkg_out}/quillon-cli.1.gz DESTINATION share/man/man1)
install(FILES ${pkg_out}/changelog.gz ${pkg_src}/copyright DESTINATION share/doc/quillon)
# What a user reads: the README, the user guide, the JSON form of verify --json, the samples.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/使用說明.md
              ${CMAKE_SOURCE_DIR}/docs/behaviour.md ${CMAKE_SOURCE_DIR}/docs/verify-json.schema.json
        DESTINATION share/doc/quillon)
install(FILES ${CMAKE_SOURCE_DIR}/docs/images/main-window.png DESTINATION share/doc/quillon/images)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION share/doc/quillon/samples
        FILES_MATCHING PATTERN "*.C01" PATTERN "README.md" PATTERN "*.csv")
add_custom_target(quillon_package_files ALL DEPENDS ${package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillon Developers")
set(CPACK_PACKAGE_CONTACT "Quillon Developers <dev@quillon.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "verify the C01 schedule of an income-tax media filing")
# CPack puts the summary first and indents every line of this; an empty line separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillon checks the C01 schedule of a company's income-tax media filing
before it is handed to the tax office: it opens a plain or sealed filing,
checks every line against the table-definition document, applies the
schedule's rules and shows the error list. It also prints the media label
and the delivery form, or writes them as protected PDF.

quillon-cli runs the same verification from scripts and batches.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening what the program wrote, and the fonts of the forms.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-arphic-ukai, fonts-arphic-uming, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
