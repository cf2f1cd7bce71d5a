# Decoders of outside input in the crypto layer.
quillon_fuzzer(crypto_base64 DEPENDS quillon_crypto)
quillon_fuzzer(crypto_hex DEPENDS quillon_crypto)
quillon_fuzzer(crypto_aes_container DEPENDS quillon_crypto)
quillon_fuzzer(crypto_legacy_container DEPENDS quillon_crypto)
quillon_fuzzer(crypto_file_cipher DEPENDS quillon_crypto)
