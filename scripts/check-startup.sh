#!/usr/bin/env bash
# The records attach in catalogue order whatever the linker's order of static initialisers,
# because only the kit's start-up file runs code at load: no other object of the product has
# a static constructor.
set -euo pipefail
objects=$(find "$1" -path '*TovelPDK_Models.dir*' -name '*.obj')
[ -n "$objects" ] || { echo "no product objects under $1"; exit 1; }
bad=0
for f in $objects; do
  if i686-w64-mingw32-objdump -h "$f" | grep -q -E '\.ctors|\.init_array'; then
    case "$f" in
      */src/models/kit/startup.cpp.obj) ;;
      *) echo "static constructor in $f"; bad=1 ;;
    esac
  fi
done
[ $bad -eq 0 ] || exit 1
echo "start-up: only the kit's start-up object runs at load ($(echo "$objects" | wc -l) objects checked)"
