#!/usr/bin/env bash
# The product on a real Win32: the stand-in host and the tests built for Windows, run under Wine.
# qvnhost's list, show and run of every model must print what the native stand-in prints (line
# ends aside), and the Windows test executable must pass. The i686 product DLL, the very file
# that ships, runs in the i686 stand-in host; where this machine cannot execute 32-bit programs
# the same run goes on an x86_64 build under wine64, and the log says so.
# Needs the native build (build/native) and, for i686, the product build (build/i686).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
native=build/native/host/qvnhost
[ -x "$native" ] || { echo "wine: the native build is missing ($native)"; exit 1; }

# Can Wine run a 32-bit program here?
probe_dir=build/wine-probe
mkdir -p "$probe_dir"
printf 'int main(void) { return 0; }\n' >"$probe_dir/probe.c"
i686-w64-mingw32-gcc -o "$probe_dir/probe32.exe" "$probe_dir/probe.c"
if WINEPREFIX=$PWD/$probe_dir/prefix WINEDEBUG=-all wine "$probe_dir/probe32.exe" >/dev/null 2>&1; then
  preset=win-i686
  loader=wine
  library=build/i686/TovelPDK_Models.dll
  echo "== Windows: the i686 product DLL in the i686 stand-in host under Wine"
else
  preset=win-x86_64
  loader=/usr/lib/wine/wine64
  library=build/win-x86_64/TovelPDK_Models.dll
  echo "== Windows: this machine cannot execute 32-bit programs; the x86_64 build runs under wine64 instead"
fi

start=$(date +%s)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
[ -f "$library" ] || { echo "wine: $library is missing"; exit 1; }

export WINEPREFIX=$PWD/build/wineprefix-$preset WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
# One server for the whole run, ended when the run ends; Wine's own services start here, away
# from the pipes of the runs below.
wineserver -p
trap 'wineserver -k || true' EXIT
"$loader" wineboot >/dev/null 2>&1 </dev/null || true
# The build folder is the host's installation C:\QVN (bin, simulators), as on the native
# stand-in; the host copies the libraries it loads into its models folder, emptied here.
ln -sfn "$PWD/build/$preset" "$WINEPREFIX/drive_c/QVN"
rm -rf "build/$preset/models"
host='C:\QVN\bin\qvnhost.exe'
out=build/$preset/qvnhost-compare
rm -rf "$out"
mkdir -p "$out"

# Runs one qvnhost command on both builds and compares what they print.
compare() {
  local name=${*// /_}
  "$native" "$@" >"$out/$name.native" 2>&1 || true
  "$loader" "$host" --library "$PWD/$library" "$@" >"$out/$name.raw" 2>&1 </dev/null || true
  tr -d '\r' <"$out/$name.raw" >"$out/$name.windows"
  if ! cmp -s "$out/$name.native" "$out/$name.windows"; then
    echo "qvnhost $*: the Windows output differs"
    diff "$out/$name.native" "$out/$name.windows" | head -20
    return 1
  fi
}
export -f compare
export native loader host library out

compare list
models=$(awk 'NR > 1 && NF > 1 && $1 != "name" {print $1}' "$out/list.native" | grep -v '^[0-9]*$')
count=$(echo "$models" | wc -l)
status=0
for m in $models; do printf 'show %s\nrun %s\n' "$m" "$m"; done |
  xargs -P "$jobs" -L 1 bash -c 'compare "$@"' _ || status=1
# Extraction logs, the ring mixer's also on its nested numbering.
compare extract BMX01 || status=1
compare extract BMC01 --alias-flags 0x80 || status=1
[ $status -eq 0 ] || { echo "wine: qvnhost outputs differ"; exit 1; }
echo "qvnhost list, show and run of $count models and two extractions: the Windows output is the native one"

# The Windows test executable, in one process: every test that does not observe the project's
# own Win32 layer (those are compiled for the native build only).
# Wine can answer 0 for a program that crashed: only the run's own summary counts.
if ! "$loader" 'C:\QVN\bin\qvn_tests.exe' >"build/$preset/qvn_tests.log" 2>&1 </dev/null ||
   ! grep -q '^\[  PASSED' "build/$preset/qvn_tests.log" || grep -q '^\[  FAILED' "build/$preset/qvn_tests.log"; then
  grep -E '^\[  FAILED|Failure|page fault|terminate called' "build/$preset/qvn_tests.log" | head -40
  echo "wine: the Windows test executable failed (build/$preset/qvn_tests.log)"
  exit 1
fi
# The run's own summary, with the tests skipped on this build named.
tr -d '\r' <"build/$preset/qvn_tests.log" | sed -n '/^\[==========\] Running/p; /^\[==========\] [0-9]* tests\? from/,$p'
echo "wine part ($preset): $(( $(date +%s) - start )) s"
