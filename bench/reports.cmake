# Protected PDF export of the delivery form and a ten-page error list, beside poppler rendering
# each produced PDF. Run from the source folder: build/bench/reports_pdf_bench [rounds].
quillon_bench(reports_pdf_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reports_pdf_bench.cpp DEPENDS quillon_reports)
