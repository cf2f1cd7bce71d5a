# Parsers of outside input in the reports layer.
quillon_fuzzer(tax_table DEPENDS quillon_reports)
