#!/usr/bin/env bash
# The library's public ABI against the stored baseline: the exported symbols are exactly
# those of the package's symbols file, and abidiff finds no change that breaks a program
# built against the baseline. Skips (77) without abigail-tools.
#   bash tests/api/abi_check.sh LIBRARY SOURCE_DIR
# After a deliberate addition: abidw --no-corpus-path --drop-private-types --headers-dir
#   include/quillon --out-file abi/libquillon.so.1.abi LIBRARY, the build folder's path cut
#   out of it (sed), xz -9, and the symbols file brought up to date.
set -euo pipefail
lib=$1 src=$2
command -v abidw >/dev/null && command -v abidiff >/dev/null || { echo "abi: skipped (no abigail-tools)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@@/@/' | sort > "$work/exported"
sed -n 's/^ \([^ ]*\) .*/\1/p' "$src/packaging/library/symbols" | sed 's/^QUILLON_1@QUILLON_1$/QUILLON_1/' | sort > "$work/listed"
if ! diff -u "$work/listed" "$work/exported" > "$work/symbols.diff"; then
  echo "abi: the exported symbols differ from packaging/library/symbols:" >&2
  cat "$work/symbols.diff" >&2
  exit 1
fi

abidw --no-corpus-path --drop-private-types --headers-dir "$src/include/quillon" --out-file "$work/current.abi" "$lib"
status=0
xz -dc "$src/abi/libquillon.so.1.abi.xz" > "$work/baseline.abi"
# Added functions are no break (the symbols file check above asks for them to be listed);
# any other change is: the public types are handed over by value, so even a size that
# abidiff calls compatible behind a pointer (a member added to a struct in a vector) breaks
# a program built against the baseline.
abidiff --no-added-syms "$work/baseline.abi" "$work/current.abi" > "$work/report" || status=$?
if [ "$status" -ne 0 ]; then
  echo "abi: libquillon.so.1 differs from the stored baseline (abidiff status $status):" >&2
  cat "$work/report" >&2
  exit 1
fi
echo "abi: $(wc -l < "$work/exported") exported symbols, as the baseline has them"
