#!/usr/bin/env bash
# Builds every configuration and runs every test: native, sanitizers, the i686 product DLL,
# compiled and checked, and then the product on a real Win32 under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh all
jobs=$(nproc)

for preset in native sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

# The thread sanitizer runs the multi-threaded test alone; any report it makes fails the run.
echo "== tsan build"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
echo "== tsan tests"
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" ctest --preset tsan -j 1

echo "== fuzz targets"
bash scripts/fuzz.sh

echo "== i686 product build"
cmake --preset i686 >/dev/null
cmake --build --preset i686 -j "$jobs"
bash scripts/check-dll.sh build/i686/TovelPDK_Models.dll
bash scripts/check-startup.sh build/i686

echo "== Windows under Wine"
bash scripts/wine.sh
