#!/usr/bin/env bash
# The whole verification through quillon-cli against gawk's single pass over the same file
# (field count and field lengths, what the format check does first), in the same run; then a
# batch of small filings verified with one job against the default number of jobs.
#
#   bash bench/cli_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli="$build/src/app/cli/quillon-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/generate_filing.sh"

# What gawk does in one pass: count the fields of every line and compare each field's length.
gawk_pass() {
  gawk -F'|' 'BEGIN { split("8 7 30 1 2 1 1 30 30 30 20 50 20", h, " "); split("8 7 1 2 50 32 3 1 3", c1, " ");
                      split("8 7 1 2 30 10 1 15 10 14 1 10 10 1 8 8 8 8", c2, " ") }
    { sub(/\r$/, "")
      if ($2 == "A000000") { want = 13; for (i = 1; i <= NF; i++) if (length($i) > h[i]) bad++ }
      else if ($3 == "1") { want = 9; for (i = 1; i <= NF; i++) if (length($i) > c1[i]) bad++ }
      else { want = 18; for (i = 1; i <= NF; i++) if (length($i) > c2[i]) bad++ }
      if (NF != want) bad++ }
    END { print bad + 0 }' "$1" > /dev/null
}

seconds() { /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1; }

printf '%-34s %10s %10s %8s %12s\n' "input" "cli s" "gawk s" "ratio" "cli peak MB"
for lines in 100000 1000000; do
  f="$work/76397250.C01"
  generate "$lines" "$f"
  size=$(stat -c %s "$f")
  read -r cs cm < <(seconds "$cli" verify --json "$f")
  start=$(date +%s.%N); gawk_pass "$f"; end=$(date +%s.%N)
  gs=$(gawk "BEGIN{print $end - $start}")
  ratio=$(gawk "BEGIN { printf \"%.2f\", $cs / ($gs > 0 ? $gs : 0.001) }")
  printf '%-34s %10s %10.2f %8s %12.1f   (file %.1f MB, peak/file %.2f)\n' "$lines lines" "$cs" "$gs" "$ratio" \
    "$(gawk "BEGIN{print $cm/1024}")" "$(gawk "BEGIN{print $size/1048576}")" "$(gawk "BEGIN{print $cm*1024/$size}")"
done

# The batch: 1,000 small filings.
mkdir -p "$work/batch"
generate 40 "$work/one.C01"
for i in $(seq 1 1000); do mkdir -p "$work/batch/$i"; cp "$work/one.C01" "$work/batch/$i/76397250.C01"; done
files=("$work"/batch/*/76397250.C01)
read -r s1 m1 < <(seconds "$cli" verify --json --jobs 1 "${files[@]}")
read -r sn mn < <(seconds "$cli" verify --json "${files[@]}")
printf '1000 small filings: --jobs 1 %ss (peak %s KB), default jobs (%s cores) %ss (peak %s KB), speed-up %s\n' \
  "$s1" "$m1" "$(nproc)" "$sn" "$mn" "$(gawk "BEGIN { printf \"%.2f\", $s1 / ($sn > 0 ? $sn : 0.001) }")"
