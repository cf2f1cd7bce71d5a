#!/usr/bin/env bash
# Quillon.exe of the program tree under Wine on an Xvfb display, started as a user starts it;
# passes when the window it must show is on the screen, and leaves a screenshot of it in OUT.
#   main: started as shipped, it hands over to the updater, which starts it again with the
#         main window (with its Chinese texts).
#   help: --help started as a command prompt starts a windows program, with no standard
#         handles: the answer shows in a message box titled Quillon.
#   planted: with a qt.conf planted beside it, started the same way: its refusal to start
#         shows in a message box titled Quillon.
#   desktop_window.sh main|help|planted STAGE WINEPREFIX OUT SOURCE_DIR
set -euo pipefail
kind=$1 stage=$2 wineprefix=$3 out=$4 source_dir=$5
case $kind in
  main) name="主功能表" seconds=180 shot=windows-main-window ;;
  help) name="^Quillon\$" seconds=90 shot=windows-help-box ;;
  planted) name="^Quillon\$" seconds=90 shot=windows-planted-box ;;
  *) echo "desktop_window.sh: main, help or planted, not $kind" >&2; exit 2 ;;
esac
for tool in xvfb-run xdotool import; do
  command -v $tool >/dev/null 2>&1 || { echo "no $tool: cannot show the desktop program"; exit 77; }
done
[ -f "$stage/KOVA/ORV/BIN/Quillon.exe" ] || { echo "no program tree in $stage (scripts/windows-build makes it)"; exit 77; }

# A program tree of its own, writable, and a Wine prefix no other test shares: the end of this
# test stops every program in it.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp -R "$stage/KOVA" "$tree/"
if [ "$kind" = planted ]; then printf '[Paths]\nPrefix=C:/elsewhere\nPlugins=.\n' >"$tree/KOVA/ORV/BIN/qt.conf"; fi
mkdir -p "$out"
rm -f "$out/$shot.png" "$out/$shot-missing.png"
export WINEPREFIX=$wineprefix
bash "$source_dir/scripts/windows-wine" --init

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  kind=$1 tree=$2 out=$3 source_dir=$4 name=$5 seconds=$6 shot=$7
  wine=$(command -v wine || echo /usr/lib/wine/wine64)
  program=$tree/KOVA/ORV/BIN/Quillon.exe
  if [ "$kind" != main ]; then
    args=()
    if [ "$kind" = help ]; then args=(--help); fi
    bash "$source_dir/scripts/windows-wine" cmd /c start "" "$("$wine" winepath -w "$program" 2>/dev/null)" "${args[@]}" \
      >"$out/desktop_$kind.log" 2>&1 &
  else
    bash "$source_dir/scripts/windows-wine" "$program" >"$out/desktop_$kind.log" 2>&1 &
  fi
  found=
  for _ in $(seq "$seconds"); do
    if found=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1) && [ -n "$found" ]; then break; fi
    sleep 1
  done
  status=0
  if [ -n "$found" ]; then
    sleep 3
    import -window root "$out/$shot.png"
    echo "window: $(xdotool getwindowname "$found")"
  else
    echo "no window named $name appeared; the windows on the screen:"
    xdotool search --onlyvisible --name "." getwindowname %@ 2>/dev/null || true
    import -window root "$out/$shot-missing.png" || true
    cat "$out/desktop_$kind.log"
    status=1
  fi
  "$(dirname "$wine")/wineserver" -k 2>/dev/null || /usr/lib/wine/wineserver -k 2>/dev/null || true
  exit $status
' _ "$kind" "$tree" "$out" "$source_dir" "$name" "$seconds" "$shot"
echo "screenshot: $out/$shot.png"
