# Protected PDF export of a ten-page error list, beside poppler rendering the produced PDF.
quillon_bench(reports_pdf_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reports_pdf_bench.cpp DEPENDS quillon_reports)
