# What `cmake --install` adds besides the program and its runtime (installed by their own
# folders), and the Debian package CPack makes from the installed tree.

set(debian_dir ${CMAKE_CURRENT_LIST_DIR}/debian)
set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)

# Compressed as Debian wants its documentation: at the highest level and without a time
# stamp, so that packing again gives the same bytes.
function(corvel_gzip input output)
  execute_process(
    COMMAND gzip --best --no-name --stdout ${input}
    OUTPUT_FILE ${output}
    COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()

configure_file(${debian_dir}/${CORVEL_EXECUTABLE}.1.in ${packaging_dir}/${CORVEL_EXECUTABLE}.1 @ONLY)
corvel_gzip(${packaging_dir}/${CORVEL_EXECUTABLE}.1 ${packaging_dir}/${CORVEL_EXECUTABLE}.1.gz)
corvel_gzip(${debian_dir}/changelog ${packaging_dir}/changelog.gz)

install(FILES ${CORVEL_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CORVEL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/icons/icon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${CORVEL_EXECUTABLE}.svg)
install(FILES ${packaging_dir}/${CORVEL_EXECUTABLE}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${debian_dir}/copyright ${packaging_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${debian_dir}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME ${CORVEL_EXECUTABLE})

# CPack reads the description file through an XML escaper (an apostrophe would become
# &apos;), so the Debian description is read here instead.
file(READ ${debian_dir}/description long_description)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${debian_dir}/description)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CORVEL_EXECUTABLE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvanta Captions")
set(CPACK_PACKAGE_CONTACT "Orvanta Captions <captions@orvanta.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live captions beside your slides while you present")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The installed folders are world-readable whatever the umask of the machine that packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_POST_BUILD_SCRIPTS ${debian_dir}/installed_size.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${long_description}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the program links (GTK, WebKitGTK, ICU, ...). The
# runtime's node is a link to the nodejs package's program, and links open in the browser
# through xdg-open: neither shows up among the linked libraries. Node.js runs the service
# with --import, which came with 18.18.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "nodejs (>= 18.18.0), xdg-utils")

include(CPack)
