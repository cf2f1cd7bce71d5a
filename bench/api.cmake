# The library: the C interface over small filings in memory (bench/library_bench.sh runs it
# against quillon-cli over the same files on disk).
if(TARGET quillon)
  enable_language(C)
  add_executable(api_bytes_bench ${CMAKE_CURRENT_SOURCE_DIR}/api_bytes_bench.c)
  target_link_libraries(api_bytes_bench PRIVATE quillon)
endif()
