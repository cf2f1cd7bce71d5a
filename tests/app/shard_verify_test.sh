#!/usr/bin/env bash
# A batch sharded over two "hosts" with GNU parallel gives exactly the lines of one run.
# The hosts are this machine, reached through a stand-in for ssh.
set -euo pipefail
cli=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/ssh" <<'SSH'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do case $1 in -o|-l|-p) shift 2 ;; -*) shift ;; *) shift; break ;; esac; done
[ "${1:-}" = "--" ] && shift
exec bash -c "$*"
SSH
chmod +x "$work/ssh"
for round in 1 2 3; do
  for kind in clean rule-errors fatal format-errors; do echo "$source/samples/$kind/76397250.C01"; done
done > "$work/paths"
echo "$work/missing/76397250.C01" >> "$work/paths"

status=0
# Without SHELL and HOME, as cron and CI runners start it.
env -u SHELL -u HOME "$source/scripts/shard-verify" -S 1/hostA,1/hostB -n 3 --ssh "$work/ssh" --cli "$cli" < "$work/paths" \
  > "$work/sharded" 2>/dev/null || status=$?
single=0
"$cli" verify --json --files-from "$work/paths" > "$work/single" 2>/dev/null || single=$?
[ "$(wc -l < "$work/single")" -eq 13 ] || { echo "one run gave $(wc -l < "$work/single") lines"; exit 1; }
cmp "$work/sharded" "$work/single" || { echo "sharded output differs from one run"; diff "$work/sharded" "$work/single" | head; exit 1; }
[ "$status" -eq "$single" ] || { echo "sharded status $status, one run $single"; exit 1; }
echo "1 passed, 0 failed"
