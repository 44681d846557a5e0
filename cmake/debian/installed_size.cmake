# Run by CPack once the package is built. CPack sums the sizes of the packaged files
# following symbolic links, so the runtime's link to node would count all of Node.js
# (about 100 MB). Installed-Size is rewritten as dpkg counts it: a link is its own size.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/installed-size)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND du --summarize --apparent-size --block-size=1024 --exclude=DEBIAN ${tree}
    OUTPUT_VARIABLE usage
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "^[0-9]+" kibibytes "${usage}")
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kibibytes}" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(
    COMMAND dpkg-deb --root-owner-group --build ${tree} ${package}
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
