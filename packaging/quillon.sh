#!/bin/sh
# Starts Quillon from the user's own copy of the installed program tree. The program finds its
# log, message table, working and output folders beside itself and writes there, so every
# user gets a tree to write in. The copy is made on first start and its program files are
# refreshed whenever the installed tree is another build (BUILD, a checksum of the tree, made
# when the package is built), also one of the same version; the user's own files in it (log,
# output, working folders, updater files) are kept. SOURCE tells the copy where it came from,
# so that it refuses to run once that tree is removed. quillon-cli needs none of this: it
# runs from the installed tree.
set -eu

installed=@QUILLON_TREE@

home=${XDG_DATA_HOME:-$HOME/.local/share}/quillon
program=KOVA/ORV/BIN/Quillon
parts=KOVA

build_of() { # the build of a tree: its BUILD, or its version for a tree made before BUILD
  cat "$1/BUILD" 2>/dev/null || cat "$1/VERSION" 2>/dev/null || true
}

put() { # put FILE TEXT: replaces FILE in one step
  printf '%s\n' "$2" > "$1.new" && mv -f "$1.new" "$1"
}

sync_copy() {
  want=$(build_of "$installed")
  have=$(cat "$home/BUILD" 2>/dev/null || true)
  if [ -x "$home/$program" ] && [ -n "$have" ] && [ "$have" = "$want" ]; then return 0; fi
  for part in $parts; do
    mkdir -p "$home/$(dirname "$part")"
    # A new file for every program file: a running older program keeps its own.
    cp -R --remove-destination "$installed/$part" "$home/$(dirname "$part")/"
  done
  chmod -R u+w "$home/KOVA"
  put "$home/VERSION" "$(cat "$installed/VERSION")"
  put "$home/SOURCE" "$installed"
  put "$home/BUILD" "$want"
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
