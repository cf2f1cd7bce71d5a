# The Windows program tree's own pieces, read by Install.cmake: the DLLs beside the programs
# that load them, and Qt's plug-ins and translations where a Qt without a qt.conf looks for
# them when its import libraries are not beside it: under the program's own folder
# (BIN/plugins, BIN/translations).
set(quillon_tree_dir "${QUILLON_INSTALL_BIN_DIR}")

set(quillon_qt_plugins)
# qoffscreen: quillon-cli paints its PDFs without a display.
foreach(plugin platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll)
  if(EXISTS "${QUILLON_WIN_PREFIX}/plugins/${plugin}")
    get_filename_component(kind "${plugin}" DIRECTORY)
    install(FILES "${QUILLON_WIN_PREFIX}/plugins/${plugin}" DESTINATION "${quillon_tree_dir}/plugins/${kind}")
    list(APPEND quillon_qt_plugins "${quillon_tree_dir}/plugins/${plugin}")
  elseif(plugin MATCHES "^platforms/")
    message(FATAL_ERROR "The prefix has no Windows platform plug-in: ${QUILLON_WIN_PREFIX}/plugins/${plugin}")
  endif()
endforeach()
# Qt's Traditional Chinese texts: Debian's own catalogue of qtbase, the one the program loads.
install(FILES /usr/share/qt6/translations/qtbase_zh_TW.qm DESTINATION "${quillon_tree_dir}/translations")

find_program(QUILLON_MINGW_OBJDUMP ${QUILLON_MINGW_TRIPLE}-objdump REQUIRED)
install(CODE "
  include(\"${CMAKE_CURRENT_LIST_DIR}/DeployDlls.cmake\")
  get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  set(root \"\$ENV{DESTDIR}\${prefix}\")
  set(plugins)
  foreach(p ${quillon_qt_plugins})
    list(APPEND plugins \"\${root}/\${p}\")
  endforeach()
  quillon_deploy_dlls(\"\${root}/${QUILLON_INSTALL_BIN_DIR}\" ALSO \${plugins}
    DLL_DIRS ${QUILLON_WIN_DLL_DIRS} OBJDUMP \"${QUILLON_MINGW_OBJDUMP}\")
  quillon_deploy_dlls(\"\${root}/${QUILLON_INSTALL_LIB_DIR}\"
    DLL_DIRS ${QUILLON_WIN_DLL_DIRS} OBJDUMP \"${QUILLON_MINGW_OBJDUMP}\")")
