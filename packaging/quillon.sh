#!/bin/sh
# Starts Quillon from the user's own copy of the installed program tree. The program finds its
# log, message table, working and output folders beside itself and writes there, so every
# user gets a tree to write in; the copy is made on first start and refreshed when the
# installed version is newer, and the user's own files in it (log, output, working folders,
# updater files) are kept. quillon-cli needs none of this: it runs from the installed tree.
set -eu

installed=@QUILLON_TREE@
installed_stamp=$installed/VERSION

home=${XDG_DATA_HOME:-$HOME/.local/share}/quillon
program=KOVA/ORV/BIN/Quillon
parts=KOVA

newer() { # newer A B: version A is later than version B
  [ "$1" != "$2" ] && [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | tail -n 1)" = "$1" ]
}

sync_copy() {
  want=$(cat "$installed_stamp")
  have=$(cat "$home/VERSION" 2>/dev/null || true)
  if [ -x "$home/$program" ] && [ -n "$have" ] && ! newer "$want" "$have"; then return 0; fi
  for part in $parts; do
    mkdir -p "$home/$(dirname "$part")"
    # A new file for every program file: a running older program keeps its own.
    cp -R --remove-destination "$installed/$part" "$home/$(dirname "$part")/"
  done
  chmod -R u+w "$home/KOVA"
  printf '%s\n' "$want" > "$home/VERSION.new" && mv -f "$home/VERSION.new" "$home/VERSION"
}

umask 077
mkdir -p "$home"
chmod 700 "$home"
umask 022
if command -v flock >/dev/null 2>&1; then
  exec 9> "$home/.lock"
  flock 9
  sync_copy
  exec 9>&-
else
  sync_copy
fi
exec "$home/$program" "$@"
