# Shared helpers of the build.

# quillon_layer_<name> is true when that layer is selected by QUILLON_LAYERS.
foreach(layer IN LISTS QUILLON_ALL_LAYERS)
  if(QUILLON_LAYERS STREQUAL "all" OR layer IN_LIST QUILLON_LAYERS)
    set(quillon_layer_${layer} TRUE)
  else()
    set(quillon_layer_${layer} FALSE)
  endif()
endforeach()

# Warnings for our own code.
function(quillon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# quillon_library(<layer> SOURCES ... DEPENDS ... [RESOURCES file.qrc ...])
# Declares the library target quillon_<layer> with its sources and dependencies.
function(quillon_library layer)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;RESOURCES" ${ARGN})
  add_library(quillon_${layer} STATIC ${ARG_SOURCES} ${ARG_RESOURCES})
  target_include_directories(quillon_${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(quillon_${layer} PUBLIC ${ARG_DEPENDS})
  target_compile_definitions(quillon_${layer} PUBLIC QT_NO_KEYWORDS)
  quillon_warnings(quillon_${layer})
endfunction()

# quillon_test(<name> [GUI] SOURCES ... DEPENDS ... [ENV VAR=VALUE ...])
# A GoogleTest executable registered with ctest (one ctest entry per executable, so
# the suite stays quick to list). Runs with the offscreen Qt platform; GUI tests get a
# QApplication, the others a QCoreApplication.
function(quillon_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPENDS;ENV" ${ARGN})
  if(ARG_GUI)
    set(main quillon_gui_test_main)
  else()
    set(main quillon_test_main)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${main} ${ARG_DEPENDS} quillon_test_support GTest::gtest GTest::gmock)
  quillon_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLON_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILLON_BINARY_DIR=${CMAKE_BINARY_DIR};${ARG_ENV}")
endfunction()
