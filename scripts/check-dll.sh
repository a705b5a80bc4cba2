#!/usr/bin/env bash
# The product DLL exports no function and needs no DLL beyond the system's.
set -euo pipefail
dll=$1
dump=$(i686-w64-mingw32-objdump -p "$dll")
grep -q "file format pei-i386" <<<"$dump" || { echo "$dll: not a 32-bit PE file"; exit 1; }
names=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s+\[ *[0-9]+\]' || true)
if [ -n "$names" ]; then
  echo "$dll exports functions:"; echo "$names"; exit 1
fi
allowed='^(KERNEL32|USER32|msvcrt|ole32|OLE32|OLEAUT32|oleaut32|SHLWAPI|shlwapi|ADVAPI32)\.dll$'
bad=0
for d in $(echo "$dump" | awk '/DLL Name:/ {print $3}'); do
  if ! [[ "$d" =~ $allowed ]]; then echo "$dll needs $d"; bad=1; fi
done
# msvcrt's printf family and _gcvt_s write three-digit exponents: the library formats with its own.
for f in _snprintf _vsnprintf _snwprintf _vsnwprintf _vscprintf _vscwprintf _gcvt_s; do
  if echo "$dump" | awk '/DLL Name:/ {dll=$3} dll ~ /^msvcrt/ && NF == 3 {print $3}' | grep -qx "$f"; then
    echo "$dll imports msvcrt's $f"; bad=1
  fi
done
[ $bad -eq 0 ] || exit 1
echo "$dll: 32-bit PE, no exports, imports: $(echo "$dump" | awk '/DLL Name:/ {printf "%s ", $3}')"
