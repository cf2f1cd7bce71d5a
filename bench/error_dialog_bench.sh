#!/usr/bin/env bash
# The error list of a filing whose every shareholder card has a wrong ID, shown in the desktop
# program's error dialog (Verify through to the dialog painted, offscreen), against quillon-cli
# verifying the same filing and printing the same list; time and peak memory as ratios.
#
#   bash bench/error_dialog_bench.sh [BUILD_DIR] [LINES...]   (default 1000000 lines)
set -euo pipefail
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000)
cli="$build/src/app/cli/quillon-cli"
dialog="$build/bench/error_dialog_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/generate_filing.sh"

# "seconds peak-KB" of a run; its standard output goes to $work/out.
measure() { /usr/bin/time -o "$work/time" -f '%e %M' "$@" >"$work/out" 2>/dev/null || true; tail -1 "$work/time"; }

printf '%-14s %8s %8s %8s %10s %10s %8s %12s\n' "input" "cli s" "dialog s" "ratio" "cli MB" "dialog MB" "ratio" "list lines"
for lines in "${sizes[@]}"; do
  f="$work/76397250.C01"
  generate "$lines" "$f" 1
  read -r cs cm < <(measure "$cli" verify "$f")
  read -r ds dm < <(measure env QT_QPA_PLATFORM=offscreen "$dialog" "$f")
  listed=$(gawk '{ print $2 }' "$work/out")
  gawk -v l="$lines" -v cs="$cs" -v ds="$ds" -v cm="$cm" -v dm="$dm" -v n="$listed" 'BEGIN {
    printf "%-14s %8.2f %8.2f %8.2f %10.1f %10.1f %8.2f %12d\n", l " lines", cs, ds, ds / (cs > 0 ? cs : 0.001),
      cm / 1024, dm / 1024, dm / (cm > 0 ? cm : 1), n }'
done
