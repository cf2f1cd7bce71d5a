# The verification run: LoadFiling + ApplyRules over generated filings, beside `wc -l`.
quillon_bench(verify_load SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/verify_load.cpp DEPENDS quillon_verify)
