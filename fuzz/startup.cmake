# Parsers of outside input in the start-up layer.
quillon_fuzzer(message_table DEPENDS quillon_startup)
