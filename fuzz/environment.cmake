# Parsers of outside input in the environment layer.
quillon_fuzzer(message_table DEPENDS quillon_environment)
