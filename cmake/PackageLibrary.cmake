# The library's Debian packages, beside the program's: libquillon1 (the shared library) and
# libquillon-dev (headers, pkg-config and CMake files), packed from the install components
# "lib" and "dev" by a CPack run of their own (scripts/package):
#   cpack --config CPackLibraryConfig.cmake
set(lib_pkg ${CMAKE_BINARY_DIR}/packaging/library)
file(MAKE_DIRECTORY ${lib_pkg})
foreach(component lib dev)
  set(pkg libquillon1)
  if(component STREQUAL "dev")
    set(pkg libquillon-dev)
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
    DESTINATION share/doc/${pkg} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
# The symbols the library exports and the version that brought each; dpkg-shlibdeps of a
# program built against it takes its dependency from here.
configure_file(${CMAKE_SOURCE_DIR}/packaging/library/symbols ${lib_pkg}/symbols @ONLY)
file(WRITE ${lib_pkg}/triggers "activate-noawait ldconfig\n")
configure_file(${CMAKE_SOURCE_DIR}/packaging/library/CPackLibraryConfig.cmake.in
  ${CMAKE_BINARY_DIR}/CPackLibraryConfig.cmake @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/library/libquillon1.lintian-overrides
  DESTINATION share/lintian/overrides RENAME libquillon1 COMPONENT lib EXCLUDE_FROM_ALL)
