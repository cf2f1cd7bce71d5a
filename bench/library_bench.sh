#!/usr/bin/env bash
# What the library costs, in one run:
#   1. quillon-cli verify --json of a 1,000,000-line filing (it verifies through the library)
#      against the floor wc -l, and against an older quillon-cli when BASELINE_CLI names one
#      (the tool before it verified through the library);
#   2. the C interface over 10,000 small filings in memory (quillon_verify_bytes, one after
#      the other) against quillon-cli verify --json --jobs 1 over the same files on disk.
# The JSON of both sides is compared too.
#
#   bash bench/library_bench.sh [BUILD_DIR]      BASELINE_CLI=/path/to/older/quillon-cli
set -euo pipefail
build=${1:-build}
cli="$build/src/app/cli/quillon-cli"
bytes_bench="$build/bench/api_bytes_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/generate_filing.sh"

seconds() { /usr/bin/time -f '%e' "$@" 2>&1 >/dev/null | tail -1; }
best() { # the best of three runs of a command, in seconds
  local b=999999 s
  for _ in 1 2 3; do s=$(seconds "$@" || true); b=$(gawk -v a="$b" -v s="$s" 'BEGIN { print (s < a ? s : a) }'); done
  echo "$b"
}
ratio() { gawk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 0.001) }'; }

big="$work/76397250.C01"
generate 1000000 "$big"
wc_s=$(best wc -l "$big")
cli_s=$(best "$cli" verify --json "$big")
printf '1,000,000 lines: quillon-cli verify %ss, wc -l %ss, ratio %s\n' "$cli_s" "$wc_s" "$(ratio "$cli_s" "$wc_s")"
if [ -n "${BASELINE_CLI:-}" ]; then
  old_s=$(best "$BASELINE_CLI" verify --json "$big")
  cmp -s <("$BASELINE_CLI" verify --json "$big") <("$cli" verify --json "$big") && same=same || same=DIFFERENT
  printf '                 older quillon-cli %ss, now/older %s, JSON %s\n' "$old_s" "$(ratio "$cli_s" "$old_s")" "$same"
fi

generate 40 "$work/one.C01"
for i in $(seq -w 1 10000); do mkdir -p "$work/batch/$i"; cp "$work/one.C01" "$work/batch/$i/76397250.C01"; done
files=("$work"/batch/*/76397250.C01)
disk_s=$(best "$cli" verify --json --jobs 1 "${files[@]}")
api_s=999999
for _ in 1 2 3; do
  s=$("$bytes_bench" "${files[@]}" 2>&1 >"$work/api.jsonl" | tail -1 || true)
  api_s=$(gawk -v a="$api_s" -v s="$s" 'BEGIN { print (s < a ? s : a) }')
done
"$cli" verify --json --jobs 1 "${files[@]}" > "$work/cli.jsonl" || true
cmp -s "$work/api.jsonl" "$work/cli.jsonl" && same=same || same=DIFFERENT
printf '10,000 small filings: C interface in memory %ss, quillon-cli --jobs 1 on disk %ss, ratio %s, JSON %s\n' \
  "$api_s" "$disk_s" "$(ratio "$api_s" "$disk_s")" "$same"
