#!/usr/bin/env bash
# The installer under Wine, silently, in a fresh Wine prefix: it installs under Program Files
# with the Start-menu entry, the installed tool verifies the clean sample, the launcher makes
# the user's copy, and the uninstaller takes the program away and keeps the user's own files
# unless /PURGE is given.
#   installer.sh INSTALLER WINEPREFIX SOURCE_DIR
set -euo pipefail
installer=$1 wineprefix=$2 source_dir=$3
[ -f "$installer" ] || { echo "no installer $installer (scripts/windows-build makes it)"; exit 77; }
export WINEPREFIX=$wineprefix
rm -rf "$WINEPREFIX"
wine() { bash "$source_dir/scripts/windows-wine" "$@"; }
wineserver=/usr/lib/wine/wineserver
command -v wineserver >/dev/null 2>&1 && wineserver=$(command -v wineserver)
fail() { echo "installer: $*" >&2; exit 1; }
wine --init

c=$WINEPREFIX/drive_c
program="$c/Program Files/Quillon"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/營利事業所得稅作價入股選擇緩課媒體申報審核.lnk"
wine "$installer" /S
"$wineserver" -w
[ -f "$program/KOVA/ORV/BIN/quillon-cli.exe" ] || fail "nothing installed under Program Files"
[ -f "$program/KOVA/ORV/BIN/Quillon.exe" ] || fail "no Quillon.exe installed"
[ -f "$menu" ] || fail "no Start-menu entry"

# The installed tool, in place, on the clean sample.
cp "$source_dir/samples/clean/76397250.C01" "$c/76397250.C01"
set +e
out=$(wine 'C:\Program Files\Quillon\KOVA\ORV\BIN\quillon-cli.exe' verify 'C:\76397250.C01' 2>&1)
status=$?
set -e
echo "$out"
[ $status -eq 0 ] || fail "the installed quillon-cli.exe ended with $status on the clean sample"

# The launcher's copy for this user, with a file of the user's own in it.
wine 'C:\Program Files\Quillon\Quillon.exe' || true
"$wineserver" -k || true
copy=$c/users/$(id -un)/AppData/Local/Quillon
[ -f "$copy/KOVA/ORV/BIN/Quillon.exe" ] || fail "the launcher made no copy in %LOCALAPPDATA%\\Quillon"
echo mine >"$copy/KOVA/ORV/BIN/mine.txt"

wine 'C:\Program Files\Quillon\uninstall.exe' /S
"$wineserver" -w
[ ! -e "$program/KOVA" ] || fail "the uninstaller left the program under Program Files"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entry"
[ -f "$copy/KOVA/ORV/BIN/mine.txt" ] || fail "the uninstaller removed the user's own file"
[ ! -e "$copy/KOVA/ORV/BIN/Quillon.exe" ] || fail "the uninstaller left the program in the user's copy"

# Again, and this time everything of the user's goes too.
wine "$installer" /S
"$wineserver" -w
wine 'C:\Program Files\Quillon\uninstall.exe' /S /PURGE
"$wineserver" -w
[ ! -e "$copy" ] || fail "/PURGE left the user's copy"
echo "installer: installed, verified, uninstalled"
