#!/usr/bin/env bash
# Quillon.exe --help started as from a command prompt, with no standard output (a windows
# program gets none there): the answer shows in a message box titled Quillon. Passes when that
# box is on the screen, and leaves a screenshot of it in OUT.
#   desktop_help.sh STAGE WINEPREFIX OUT SOURCE_DIR
set -euo pipefail
stage=$1 wineprefix=$2 out=$3 source_dir=$4
for tool in xvfb-run xdotool import; do
  command -v $tool >/dev/null 2>&1 || { echo "no $tool: cannot show the desktop program"; exit 77; }
done
program=$stage/KOVA/ORV/BIN/Quillon.exe
[ -f "$program" ] || { echo "no program tree in $stage (scripts/windows-build makes it)"; exit 77; }
mkdir -p "$out"
rm -f "$out/windows-help-box.png"
export WINEPREFIX=$wineprefix
bash "$source_dir/scripts/windows-wine" --init

xvfb-run -a -s "-screen 0 800x500x24" bash -c '
  set -u
  program=$1 out=$2 source_dir=$3
  wine=$(command -v wine || echo /usr/lib/wine/wine64)
  # cmd'"'"'s start hands the program no standard handles, as a command prompt does a windows program.
  bash "$source_dir/scripts/windows-wine" cmd /c start "" "$("$wine" winepath -w "$program" 2>/dev/null)" --help \
    >"$out/desktop_help.log" 2>&1 &
  found=
  for _ in $(seq 90); do
    if found=$(xdotool search --onlyvisible --name "^Quillon\$" 2>/dev/null | head -1) && [ -n "$found" ]; then break; fi
    sleep 1
  done
  status=0
  if [ -n "$found" ]; then
    sleep 2
    import -window root "$out/windows-help-box.png"
    echo "message box: $(xdotool getwindowname "$found")"
  else
    echo "no message box appeared; the windows on the screen:"
    xdotool search --onlyvisible --name "." getwindowname %@ 2>/dev/null || true
    cat "$out/desktop_help.log"
    status=1
  fi
  "$(dirname "$wine")/wineserver" -k 2>/dev/null || /usr/lib/wine/wineserver -k 2>/dev/null || true
  exit $status
' _ "$program" "$out" "$source_dir"
echo "screenshot: $out/windows-help-box.png"
