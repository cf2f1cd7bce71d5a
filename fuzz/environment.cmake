# Parsers of outside input in the environment layer.
quillon_fuzzer(message_table DEPENDS quillon_environment)
quillon_fuzzer(ini_lines DEPENDS quillon_environment)
