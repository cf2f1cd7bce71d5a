# The desktop program's Verify command through to the error dialog shown, against quillon-cli
# on the same filing: bash bench/error_dialog_bench.sh [BUILD_DIR].
quillon_bench(error_dialog_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/error_dialog_bench.cpp DEPENDS quillon_ui)
target_include_directories(error_dialog_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
