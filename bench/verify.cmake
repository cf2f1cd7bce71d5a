# The Verify command's steps (read, format check beside the load, rules) over generated
# filings, beside `wc -l`.
quillon_bench(verify_load SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/verify_load.cpp DEPENDS quillon_verify)
# LoadFiling of a filing in memory, loaded in parts on the cores, beside `wc -l`.
quillon_bench(verify_load_parts SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/verify_load_parts.cpp DEPENDS quillon_verify)
