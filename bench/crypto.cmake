# Decrypting large encrypted filings beside the openssl command line (the floor).
quillon_bench(crypto_decrypt_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/crypto_decrypt_bench.cpp DEPENDS quillon_crypto)
