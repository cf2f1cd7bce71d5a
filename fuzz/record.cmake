# The record engine: a structured file loaded from arbitrary bytes, and arbitrary
# field-definition texts.
quillon_fuzzer(record_load DEPENDS quillon_record)
