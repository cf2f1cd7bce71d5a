# Shared helpers of the build.

# quillon_layer_<name> is true when that layer is selected by QUILLON_LAYERS.
foreach(layer IN LISTS QUILLON_ALL_LAYERS)
  if(QUILLON_LAYERS STREQUAL "all" OR layer IN_LIST QUILLON_LAYERS)
    set(quillon_layer_${layer} TRUE)
  else()
    set(quillon_layer_${layer} FALSE)
  endif()
endforeach()

# Warnings for our own code; errors with QUILLON_WERROR (scripts/test and CI), so that a
# newer compiler's new warnings do not break anyone else's build.
function(quillon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUILLON_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quillon_library(<layer> DEPENDS ...)
# Declares the library target quillon_<layer>: every .cpp and .h of the calling folder, and
# the .qrc files beside them embedded, with its dependencies written out.
function(quillon_library layer)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(quillon_${layer} STATIC ${sources} ${resources})
  target_include_directories(quillon_${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(quillon_${layer} PUBLIC ${ARG_DEPENDS})
  target_compile_definitions(quillon_${layer} PUBLIC QT_NO_KEYWORDS)
  quillon_warnings(quillon_${layer})
endfunction()

# quillon_test(<name> [GUI|PAINTS] SOURCES ... DEPENDS ... [ENV VAR=VALUE ...])
# A GoogleTest executable registered with ctest (one ctest entry per executable, so
# the suite stays quick to list). Runs with the offscreen Qt platform; GUI tests get a
# QApplication, the others a QCoreApplication. PAINTS tests get a QApplication on the
# platform the tools paint on (platform/HeadlessPlatform.h), which differs on Windows.
function(quillon_test name)
  cmake_parse_arguments(ARG "GUI;PAINTS" "" "SOURCES;DEPENDS;ENV" ${ARGN})
  if(DEFINED QUILLON_TEST_ELSEWHERE_${name})
    # A test of what this platform does not have (cmake/Windows.cmake): listed as skipped,
    # with the reason, and a target of its name for what depends on it.
    add_custom_target(${name})
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "not on this platform: ${QUILLON_TEST_ELSEWHERE_${name}}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "not on this platform")
    return()
  endif()
  set(platform "QT_QPA_PLATFORM=offscreen;")
  if(ARG_PAINTS)
    set(main quillon_paint_test_main)
    set(platform)
  elseif(ARG_GUI)
    set(main quillon_gui_test_main)
  else()
    set(main quillon_test_main)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${main} ${ARG_DEPENDS} quillon_test_support GTest::gtest GTest::gmock)
  quillon_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  # Status 77: every test passed, some were skipped (see tests/support/SkipStatus.h).
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "${platform}QUILLON_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILLON_BINARY_DIR=${CMAKE_BINARY_DIR};${ARG_ENV}")
  quillon_test_pending(${name})
endfunction()

# A test built and registered but not yet run on this platform (cmake/Windows.cmake names it
# with the reason): ctest lists it as not run, disabled, and `ctest -R <name>` after clearing
# the property runs it by hand.
function(quillon_test_pending name)
  if(DEFINED QUILLON_TEST_PENDING_${name})
    message(STATUS "Not run on this platform yet: ${name}: ${QUILLON_TEST_PENDING_${name}}")
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  endif()
endfunction()

# quillon_layer_tests(<prefix> [GUI|PAINTS] DEPENDS ...)
# One test executable per *Test.cpp of the calling folder, named <prefix>_<file>, so a test
# file in pieces does not stop the others.
function(quillon_layer_tests prefix)
  cmake_parse_arguments(ARG "GUI;PAINTS" "" "DEPENDS" ${ARGN})
  set(gui)
  if(ARG_GUI)
    set(gui GUI)
  elseif(ARG_PAINTS)
    set(gui PAINTS)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  foreach(test IN LISTS tests)
    get_filename_component(name ${test} NAME_WE)
    quillon_test(${prefix}_${name} ${gui} SOURCES ${test} DEPENDS ${ARG_DEPENDS})
  endforeach()
endfunction()
