#!/usr/bin/env bash
# Quillon.exe of the program tree under Wine on an Xvfb display: started as shipped, it hands
# over to the updater, which starts it again with the main window. Passes when that window is
# on the screen, and leaves a screenshot of it (with its Chinese texts) in OUT.
#   desktop_start.sh STAGE WINEPREFIX OUT SOURCE_DIR
set -euo pipefail
stage=$1 wineprefix=$2 out=$3 source_dir=$4
for tool in xvfb-run xdotool import; do
  command -v $tool >/dev/null 2>&1 || { echo "no $tool: cannot show the desktop program"; exit 77; }
done
[ -f "$stage/KOVA/ORV/BIN/Quillon.exe" ] || { echo "no program tree in $stage (scripts/windows-build makes it)"; exit 77; }

# A program tree of its own, writable, and a Wine prefix no other test shares: the end of this
# test stops every program in it.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp -R "$stage/KOVA" "$tree/"
mkdir -p "$out"
rm -f "$out/windows-main-window.png" "$out/windows-main-window-missing.png"
export WINEPREFIX=$wineprefix
bash "$source_dir/scripts/windows-wine" --init

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  tree=$1 out=$2 source_dir=$3
  bash "$source_dir/scripts/windows-wine" "$tree/KOVA/ORV/BIN/Quillon.exe" >"$out/desktop_start.log" 2>&1 &
  found=
  for _ in $(seq 180); do
    if found=$(xdotool search --onlyvisible --name "主功能表" 2>/dev/null | head -1) && [ -n "$found" ]; then break; fi
    sleep 1
  done
  status=0
  if [ -n "$found" ]; then
    sleep 3
    import -window root "$out/windows-main-window.png"
    echo "main window: $(xdotool getwindowname "$found")"
  else
    echo "the main window did not appear; the windows on the screen:"
    xdotool search --onlyvisible --name "." getwindowname %@ 2>/dev/null || true
    import -window root "$out/windows-main-window-missing.png" || true
    cat "$out/desktop_start.log"
    status=1
  fi
  "$(dirname "$(command -v wine || echo /usr/lib/wine/wine64)")/wineserver" -k 2>/dev/null \
    || /usr/lib/wine/wineserver -k 2>/dev/null || true
  exit $status
' _ "$tree" "$out" "$source_dir"
echo "screenshot: $out/windows-main-window.png"
