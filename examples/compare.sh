#!/usr/bin/env bash
# Runs the three examples on every sample and compares their JSON with quillon-cli's:
#   bash examples/compare.sh QUILLON_CLI VERIFY_C VERIFY_CPP [SOURCE_DIR]
# The Python example finds libquillon.so.1 the way the loader does (LD_LIBRARY_PATH for a
# library that is not installed).
# QUILLON_RUN: the command that runs the programs (the Windows build's Wine wrapper). The
# Python example then stays out (it loads the Linux library), and the examples' lines end in
# CR LF as Windows writes text, where the tool writes LF.
set -euo pipefail
cli=$1 c_example=$2 cpp_example=$3
src=${4:-$(cd "$(dirname "$0")/.." && pwd)}
run=${QUILLON_RUN:-}
examples="c cpp python"
[ -z "$run" ] || examples="c cpp"
van=987654321
failed=0 compared=0
for sample in "$src"/samples/*/76397250.C01; do
  expected=$(echo "$van" | $run "$cli" verify --json --van-stdin "$sample" 2>/dev/null || true)
  for example in $examples; do
    case $example in
      c) got=$(echo "$van" | $run "$c_example" --van-stdin "$sample" | tr -d '\r' || true) ;;
      cpp) got=$(echo "$van" | $run "$cpp_example" --van-stdin "$sample" 2>/dev/null | tr -d '\r' || true) ;;
      python) got=$(echo "$van" | python3 "$src/examples/python/verify.py" --json --van-stdin "$sample" || true) ;;
    esac
    compared=$((compared + 1))
    if [ "$got" != "$expected" ]; then
      echo "examples: $example on $sample differs from quillon-cli verify --json:" >&2
      diff <(echo "$expected") <(echo "$got") | head -n 5 >&2 || true
      failed=$((failed + 1))
    fi
  done
done
# The exit status is the CLI's too, and the outcome line reads as the JSON's.
status=0
$run "$c_example" "$src/samples/rule-errors/76397250.C01" >/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "examples: C example's status $status for findings" >&2; failed=$((failed + 1)); }
compared=$((compared + 1))
if [ -z "$run" ]; then
  line=$(python3 "$src/examples/python/verify.py" "$src/samples/clean/76397250.C01" || true)
  [ "$line" = "$src/samples/clean/76397250.C01: clean" ] || { echo "examples: python says: $line" >&2; failed=$((failed + 1)); }
  compared=$((compared + 1))
fi
echo "$((compared - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
