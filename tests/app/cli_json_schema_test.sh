#!/usr/bin/env bash
# The JSON of verify on every sample and test filing, in one batch with a VAN file and a
# device among them, matches docs/verify-json.schema.json. Run on the host: for the Windows
# build the tool runs through the build's Wine wrapper.
#   cli_json_schema_test.sh SOURCE_DIR DEVICE PYTHON3 CLI [ARGS...]
set -euo pipefail
src=$1 device=$2 python=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '76397250 987654321\n' >"$work/vans"
chmod 600 "$work/vans"
cd "$src"
status=0
"$@" verify --json --van-file "$work/vans" samples tests/data "$device" >"$work/out.jsonl" 2>"$work/err" || status=$?
# Findings, errors and unreadable files among them: the worst status is 3.
[ "$status" = 3 ] || { cat "$work/err" >&2; echo "verify ended with $status, not 3" >&2; exit 1; }
objects=$(grep -c . "$work/out.jsonl")
[ "$objects" -gt 10 ] || { echo "only $objects objects" >&2; exit 1; }
"$python" tests/app/check_json_schema.py docs/verify-json.schema.json <"$work/out.jsonl"
echo "$objects objects match the schema"
