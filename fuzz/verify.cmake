# The verification run over arbitrary bytes: LoadFiling and ApplyRules.
quillon_fuzzer(load_filing DEPENDS quillon_verify)
