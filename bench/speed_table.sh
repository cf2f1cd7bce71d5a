#!/usr/bin/env bash
# The speed and memory figures of quillon-cli in one run, each beside the floor it is held
# against (wc -l, qtpaths6, openssl, pdftoppm), measured on inputs this script generates:
# the generated filing (about 2 % of its lines wrong) and one with 10 % of its lines wrong,
# each with its peak memory against its size and its CPU time per line.
#
#   bash bench/speed_table.sh [BUILD_DIR] [--large]
#
# --large adds the 10,000,000-line filings (about 840 MB of disk each, one at a time, for a
# few minutes).
set -euo pipefail
build=build
large=0
for a in "$@"; do
  case "$a" in
    --large) large=1 ;;
    *) build=$a ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
cli="$build/src/app/cli/quillon-cli"
[ -x "$cli" ] || { echo "speed_table: no $cli (build first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)

source "$(dirname "$0")/generate_filing.sh"

# Wall seconds and peak resident KB of one command, its output thrown away.
measure() { /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1; }
# Best wall seconds of three runs, to the tenth of a millisecond (time's own figure has
# hundredths of a second, too coarse for runs of 20 ms).
best() {
  local b="" start end
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    b=$(gawk -v a="$b" -v s="$(( end - start ))" 'BEGIN { s /= 1e9; printf "%.4f", (a == "" || s < a) ? s : a }')
  done
  echo "$b"
}
ratio() { gawk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 0.001) }'; }
row() { printf '%-58s %10s %10s %8s\n' "$1" "$2" "$3" "$4"; }

row "figure" "quillon" "floor" "ratio"

# Wall seconds, CPU seconds (user + system) and peak resident KB of one command, its output
# thrown away.
measure_cpu() { /usr/bin/time -f '%e %U %S %M' "$@" 2>&1 >/dev/null | tail -1; }

# Verifying one large filing against counting its lines: the generated filing (about 2 % of
# its lines wrong) and, with EVERY 10, one with 10 % of its lines wrong.
verify_row() {
  local lines=$1 every=${2:-50} dir="$work/big$1-${2:-50}" f
  f="$dir/76397250.C01"
  mkdir -p "$dir"; generate "$lines" "$f" "$every"
  cat "$f" > /dev/null
  local qs ws what=""
  [ "$every" = 10 ] && what=" with 10 % wrong"
  qs=$(best "$cli" verify --json "$f")
  ws=$(best wc -l "$f")
  row "verify $lines lines$what / wc -l (wall s)" "$qs" "$ws" "$(ratio "$qs" "$ws")"
  local size wall user sys peak
  size=$(stat -c %s "$f")
  read -r wall user sys peak < <(measure_cpu "$cli" verify --json "$f")
  row "  peak RSS / file size (MB)" "$(gawk -v k="$peak" 'BEGIN{printf "%.0f", k/1024}')" \
    "$(gawk -v s="$size" 'BEGIN{printf "%.0f", s/1048576}')" "$(ratio "$((peak * 1024))" "$size")"
  row "  CPU ns per line / wall ns per line (cores busy)" "$(gawk -v u="$user" -v s="$sys" -v n="$lines" 'BEGIN{printf "%.0f", (u + s) * 1e9 / n}')" \
    "$(gawk -v w="$wall" -v n="$lines" 'BEGIN{printf "%.0f", w * 1e9 / n}')" "$(ratio "$(gawk -v u="$user" -v s="$sys" 'BEGIN{print u + s}')" "$wall")"
  if [ "$lines" = 1000000 ] && [ "$every" = 50 ]; then one_peak=$peak; fi
}
verify_row 1000000
verify_row 1000000 10; rm -rf "$work/big1000000-10"
if [ "$large" = 1 ]; then
  verify_row 10000000; rm -rf "$work/big10000000-50"
  verify_row 10000000 10; rm -rf "$work/big10000000-10"
fi

# Fifteen large files at once: the peak against twice one file's peak plus 100 MB.
mkdir -p "$work/many"
for i in $(seq 1 15); do mkdir -p "$work/many/$i"; cp "$work/big1000000-50/76397250.C01" "$work/many/$i/"; done
read -r _ peak15 < <(measure "$cli" verify --json --jobs 15 "$work"/many/*/76397250.C01)
allowed=$((2 * one_peak + 100 * 1024))
row "peak RSS, --jobs 15 over 15 files (MB) / 2 x one + 100 MB" "$((peak15 / 1024))" "$((allowed / 1024))" \
  "$(ratio "$peak15" "$allowed")"
rm -rf "$work/many"

# A batch of 1,000 small filings: all cores against one job.
mkdir -p "$work/batch"
generate 40 "$work/one.C01"
for i in $(seq 1 1000); do mkdir -p "$work/batch/$i"; cp "$work/one.C01" "$work/batch/$i/76397250.C01"; done
files=("$work"/batch/*/76397250.C01)
s1=$(best "$cli" verify --json --jobs 1 "${files[@]}")
sn=$(best "$cli" verify --json --jobs "$cores" "${files[@]}")
speedup=$(ratio "$s1" "$sn")
row "1,000 small filings: --jobs $cores speed-up / cores" "$speedup" "$cores" "$(ratio "$speedup" "$cores")"
# The same without the start every run pays once (a run over one of the files): how well the
# files themselves share the cores.
s0=$(best "$cli" verify --json --jobs 1 "${files[0]}")
partup=$(gawk -v a="$s1" -v b="$sn" -v z="$s0" 'BEGIN { printf "%.2f", (a - z) / ((b - z) > 0 ? (b - z) : 0.0001) }')
row "  the files' part (start of one run taken off) / cores" "$partup" "$cores" "$(ratio "$partup" "$cores")"

# Start-up: the clean sample against a Qt Core tool doing nothing.
startup() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq 1 20); do "$@" > /dev/null 2>&1 || true; done
  end=$(date +%s%N)
  gawk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 20e9 }'
}
qtpaths=$(command -v qtpaths6 || echo /usr/lib/qt6/bin/qtpaths6)
qs=$(startup "$cli" verify "$here/samples/clean/76397250.C01")
ps=$(startup "$qtpaths" --version)
row "start-up: verify clean sample / qtpaths6 --version (s)" "$qs" "$ps" "$(ratio "$qs" "$ps")"

# Decrypting a 50 MB container against openssl's base64 + AES-256-CBC of the same size.
mkdir -p "$work/plain"; generate 450000 "$work/plain/76397250.C01"
echo 987654321 | "$cli" encrypt --van-stdin "$work/plain/76397250.C01" "$work/sealed.C01" > /dev/null
# Random bytes whose Base64 of their encryption is as long as the container.
head -c "$(($(stat -c %s "$work/sealed.C01") * 3 / 4 - 32))" /dev/urandom > "$work/random"
openssl enc -aes-256-cbc -pbkdf2 -pass pass:bench -a -A -in "$work/random" -out "$work/random.b64" 2>/dev/null
ds=$(best sh -c "echo 987654321 | '$cli' decrypt --van-stdin '$work/sealed.C01' '$work/open.C01'")
os=$(best sh -c "openssl enc -d -aes-256-cbc -pbkdf2 -pass pass:bench -a -A -in '$work/random.b64' -out /dev/null")
row "decrypt $(($(stat -c %s "$work/sealed.C01") / 1048576)) MB container / openssl enc -d -a -A (s)" "$ds" "$os" "$(ratio "$ds" "$os")"
# The same with openssl writing its plain text to a file beside its input, as the decryption
# itself must (the floor above throws its output away).
of=$(best sh -c "rm -f '$work/random.out'; openssl enc -d -aes-256-cbc -pbkdf2 -pass pass:bench -a -A -in '$work/random.b64' -out '$work/random.out'")
row "  the same, openssl writing a file too (s)" "$ds" "$of" "$(ratio "$ds" "$of")"

# Sealing the same 50 MB filing against openssl's AES-256-CBC + base64 of as many bytes,
# both writing a file; then with openssl's file synced to disk as well, as the tool makes
# its container durable before it replaces OUT.
encrypt_row() {
  local plain="$work/plain/76397250.C01" es os ss peak
  head -c "$(stat -c %s "$plain")" /dev/urandom > "$work/random.plain"
  es=$(best sh -c "echo 987654321 | '$cli' encrypt --van-stdin '$plain' '$work/resealed.C01'")
  os=$(best sh -c "rm -f '$work/random.enc'; openssl enc -e -aes-256-cbc -pbkdf2 -pass pass:bench -a -A -in '$work/random.plain' -out '$work/random.enc'")
  ss=$(best sh -c "rm -f '$work/random.enc'; openssl enc -e -aes-256-cbc -pbkdf2 -pass pass:bench -a -A -in '$work/random.plain' -out '$work/random.enc' && sync -d '$work/random.enc'")
  row "encrypt to a $(($(stat -c %s "$work/resealed.C01") / 1048576)) MB container / openssl enc -e -a -A writing a file (s)" "$es" "$os" "$(ratio "$es" "$os")"
  row "  the same, openssl's file synced too (s)" "$es" "$ss" "$(ratio "$es" "$ss")"
  read -r _ peak < <(measure sh -c "echo 987654321 | '$cli' encrypt --van-stdin '$plain' '$work/resealed.C01'")
  row "  peak RSS of the encrypt (MB) / 32 MB" "$((peak / 1024))" 32 "$(ratio "$peak" $((32 * 1024)))"
  rm -f "$work/random.plain" "$work/random.enc" "$work/resealed.C01"
}
encrypt_row

# PDF pages: the protected error-list export per page against rendering that page.
if [ -x "$build/bench/reports_pdf_bench" ]; then
  pdf=$(cd "$here" && "$build/bench/reports_pdf_bench" 2>/dev/null | gawk '/error list/ { e = 1 } e && /export protected PDF/ { x = $(NF-1) }
        e && /pdftoppm -r/ { p = $(NF-1) } END { gsub(/[(]/, "", x); gsub(/[(]/, "", p); print x, p }')
  read -r xp pp <<< "$pdf"
  row "PDF export per page / pdftoppm -r 288 of that page (ms)" "$xp" "$pp" "$(ratio "$xp" "$pp")"
fi
