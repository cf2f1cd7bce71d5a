#!/usr/bin/env bash
# Runs the three examples on every sample and compares their JSON with quillon-cli's:
#   bash examples/compare.sh QUILLON_CLI VERIFY_C VERIFY_CPP [SOURCE_DIR]
# The Python example finds libquillon.so.1 the way the loader does (LD_LIBRARY_PATH for a
# library that is not installed).
set -euo pipefail
cli=$1 c_example=$2 cpp_example=$3
src=${4:-$(cd "$(dirname "$0")/.." && pwd)}
van=987654321
failed=0 compared=0
for sample in "$src"/samples/*/76397250.C01; do
  expected=$(echo "$van" | "$cli" verify --json --van-stdin "$sample" 2>/dev/null || true)
  for run in c cpp python; do
    case $run in
      c) got=$(echo "$van" | "$c_example" --van-stdin "$sample" || true) ;;
      cpp) got=$(echo "$van" | "$cpp_example" --van-stdin "$sample" 2>/dev/null || true) ;;
      python) got=$(echo "$van" | python3 "$src/examples/python/verify.py" --json --van-stdin "$sample" || true) ;;
    esac
    compared=$((compared + 1))
    if [ "$got" != "$expected" ]; then
      echo "examples: $run on $sample differs from quillon-cli verify --json:" >&2
      diff <(echo "$expected") <(echo "$got") | head -n 5 >&2 || true
      failed=$((failed + 1))
    fi
  done
done
# The exit status is the CLI's too, and the outcome line reads as the JSON's.
status=0
"$c_example" "$src/samples/rule-errors/76397250.C01" >/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "examples: C example's status $status for findings" >&2; failed=$((failed + 1)); }
line=$(python3 "$src/examples/python/verify.py" "$src/samples/clean/76397250.C01" || true)
[ "$line" = "$src/samples/clean/76397250.C01: clean" ] || { echo "examples: python says: $line" >&2; failed=$((failed + 1)); }
echo "$((compared + 2 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
