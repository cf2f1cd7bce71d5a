#!/usr/bin/env bash
# quillon-cli.exe of the Windows program tree under Wine against the Linux build's
# quillon-cli, verify --json of the same 1,000,000-line filing, in the same run: a ratio far
# above Wine's own start-up and file-access cost would show a path that is slow on Windows.
#
#   bash bench/wine_verify_bench.sh [LINUX_BUILD [WINDOWS_BUILD [LINES]]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
linux_build=${1:-build}
win_build=$(realpath -m "${2:-build-win}")
lines=${3:-1000000}
linux_cli=$linux_build/src/app/cli/quillon-cli
win_cli=$win_build/stage/KOVA/ORV/BIN/quillon-cli.exe
for f in "$linux_cli" "$win_cli"; do
  [ -e "$f" ] || { echo "missing $f (bash scripts/build, bash scripts/windows-build)" >&2; exit 1; }
done
export WINEPREFIX=$win_build/wine-bench
unset WINEPATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/generate_filing.sh"
generate "$lines" "$work/76397250.C01"
bash "$here/../scripts/windows-wine" --init

elapsed() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N); gawk "BEGIN { printf \"%.2f\", $e - $s }"; }
# Wine's own cost: the tool's version under Wine, no filing read.
wine_start=$(elapsed bash "$here/../scripts/windows-wine" "$win_cli" --version)
linux_s=$(elapsed "$linux_cli" verify --json "$work/76397250.C01")
win_s=$(elapsed bash "$here/../scripts/windows-wine" "$win_cli" verify --json "$work/76397250.C01")
printf '%-22s %10s %12s %10s %8s\n' "input" "Linux s" "Wine s" "Wine start" "ratio"
printf '%-22s %10s %12s %10s %8s\n' "$lines lines" "$linux_s" "$win_s" "$wine_start" \
  "$(gawk "BEGIN { printf \"%.2f\", $win_s / ($linux_s > 0 ? $linux_s : 0.01) }")"
