# Parsers of outside input in the start-up layer.
quillon_fuzzer(updater_config DEPENDS quillon_startup)
