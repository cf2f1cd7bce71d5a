#!/usr/bin/env bash
# The Windows program tree's quillon-cli.exe under Wine against the Linux build's quillon-cli,
# on the same inputs from the same folder:
#   json-samples    verify --json on every sample: the same objects and exit status
#   json-random     the same on a few hundred random filings made from the samples, the
#                   Windows program verifying eight at once
#   crypt-roundtrip a filing sealed by one opens with the other, both ways, both containers
#   pdf-pages       the error-list PDF and the forms: the same pages (pdftoppm)
#   compare_with_linux.sh CHECK LINUX_CLI STAGE WINEPREFIX SOURCE_DIR
set -euo pipefail
check=$1 linux_cli=$2 stage=$3 wineprefix=$4 source_dir=$5
win_cli=$stage/KOVA/ORV/BIN/quillon-cli.exe
[ -x "$linux_cli" ] || { echo "no Linux build's quillon-cli: $linux_cli"; exit 77; }
[ -f "$win_cli" ] || { echo "no program tree in $stage (scripts/windows-build makes it)"; exit 77; }
export WINEPREFIX=$wineprefix
# The program tree as shipped: only the DLLs beside the programs, none from the build.
unset WINEPATH
win() { bash "$source_dir/scripts/windows-wine" "$win_cli" "$@"; }
fail() { echo "compare: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C.UTF-8

# Runs verify --json with both over the files of a list (the sealed ones with the samples'
# VAN), Linux one file at a time; the outputs must be equal but for the path separator.
compare_json() { # compare_json LIST [WINDOWS_JOBS]
  local linux_status=0 win_status=0 win_jobs=${2:-1}
  echo 987654321 | "$linux_cli" verify --json --jobs 1 --van-stdin --files-from "$1" >linux.jsonl 2>linux.err \
    || linux_status=$?
  echo 987654321 | win verify --json --jobs "$win_jobs" --van-stdin --files-from "$1" >win.jsonl 2>win.err || win_status=$?
  [ "$linux_status" = "$win_status" ] \
    || { head -5 linux.err win.err; fail "exit status $linux_status on Linux, $win_status on Windows"; }
  python3 - linux.jsonl win.jsonl <<'PY'
import json, sys
def lines(name):
    with open(name, encoding="utf-8", newline="") as f:
        return [l.rstrip("\r\n").replace("\\\\", "/") for l in f if l.strip()]
a, b = lines(sys.argv[1]), lines(sys.argv[2])
if len(a) != len(b):
    sys.exit(f"{len(a)} objects on Linux, {len(b)} on Windows")
bad = [(x, y) for x, y in zip(a, b) if json.loads(x) != json.loads(y)]
for x, y in bad[:3]:
    print("Linux:  ", x[:600]); print("Windows:", y[:600])
if bad:
    sys.exit(f"{len(bad)} of {len(a)} objects differ")
print(f"{len(a)} objects alike")
PY
}

case $check in
json-samples)
  cp -R "$source_dir/samples" samples
  find samples -name '*.C01' | sort >list
  compare_json list
  ;;
json-random)
  python3 "$source_dir/tests/windows/random_filings.py" "$source_dir/samples" "${QUILLON_RANDOM_FILINGS:-300}" 22 random
  find random -name '*.C01' | sort >list
  compare_json list 8
  ;;
crypt-roundtrip)
  plain=$source_dir/samples/clean/76397250.C01
  for legacy in "" --legacy; do
    echo 987654321 | "$linux_cli" encrypt $legacy --van-stdin "$plain" linux.sealed
    echo 987654321 | win decrypt --van-stdin linux.sealed win.plain
    cmp "$plain" win.plain || fail "sealed on Linux ${legacy:-(AES)}, opened on Windows: not the filing"
    echo 987654321 | win encrypt $legacy --van-stdin "$plain" win.sealed
    echo 987654321 | "$linux_cli" decrypt --van-stdin win.sealed linux.plain
    cmp "$plain" linux.plain || fail "sealed on Windows ${legacy:-(AES)}, opened on Linux: not the filing"
    rm -f linux.sealed win.sealed win.plain linux.plain
  done
  echo "sealed and opened both ways"
  ;;
pdf-pages)
  command -v pdftoppm >/dev/null 2>&1 || { echo "no pdftoppm"; exit 77; }
  f=$source_dir/samples/rule-errors/76397250.C01
  "$linux_cli" verify --error-pdf linux "$f" >/dev/null || true
  win verify --error-pdf win "$f" >/dev/null || true
  for side in linux win; do
    found=$(find $side/ErrLst -name '*.pdf' | head -1)
    [ -n "$found" ] || fail "no error-list PDF from $side"
    mv "$found" $side-errors.pdf
  done
  "$linux_cli" forms "$f" --all --pdf linux-forms.pdf >/dev/null
  win forms "$f" --all --pdf win-forms.pdf >/dev/null
  for kind in errors forms; do
    [ -s linux-$kind.pdf ] && [ -s win-$kind.pdf ] || fail "no $kind PDF"
    pdftoppm -r 96 -gray linux-$kind.pdf linux-$kind
    pdftoppm -r 96 -gray win-$kind.pdf win-$kind
    ls linux-$kind*.pgm | sed "s/^linux-//" >pages.linux
    ls win-$kind*.pgm | sed "s/^win-//" >pages.win
    cmp -s pages.linux pages.win || fail "$kind: $(wc -l <pages.linux) pages on Linux, $(wc -l <pages.win) on Windows"
    while read -r page; do
      python3 "$source_dir/tests/windows/page_difference.py" "linux-$page" "win-$page" \
        || fail "$kind: page $page differs"
    done <pages.linux
  done
  echo "the same pages"
  ;;
*) fail "unknown check $check" ;;
esac
