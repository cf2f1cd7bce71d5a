# Parsers of outside input in the reports layer. The table reader is built from its own
# sources, so the target does not need the PDF writer (whose headers clang cannot build in
# C++20 mode against this standard library).
quillon_fuzzer(tax_table
  DEPENDS quillon_environment
  SOURCES ${CMAKE_SOURCE_DIR}/src/reports/CsvParser.cpp ${CMAKE_SOURCE_DIR}/src/reports/FixedTable.cpp
          ${CMAKE_SOURCE_DIR}/src/reports/FixedTableField.cpp ${CMAKE_SOURCE_DIR}/src/reports/TaxOffice.cpp)
