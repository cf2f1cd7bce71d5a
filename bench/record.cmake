# The record engine: a generator of large delimited filings and the loading benchmark.
quillon_bench(record_gen SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/record_gen.cpp ${CMAKE_CURRENT_SOURCE_DIR}/record_filing.cpp
              DEPENDS Qt6::Core)
quillon_bench(record_load SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/record_load.cpp ${CMAKE_CURRENT_SOURCE_DIR}/record_filing.cpp
              DEPENDS quillon_record)
