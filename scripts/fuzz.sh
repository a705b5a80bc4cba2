#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS,
# default 60), all at once; new findings are left in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p build/fuzz/findings
pids=()
names=()
for exe in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  short=${name#fuzz_}
  work=build/fuzz/corpus-work/$short
  mkdir -p "$work"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build/fuzz/findings/"$short"- "$work" "tests/fuzz/corpus/$short" \
    >"build/fuzz/$short.log" 2>&1 &
  pids+=($!)
  names+=("$short")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: no finding in ${seconds} s"
  else
    echo "fuzz ${names[$i]}: FINDING"; tail -40 "build/fuzz/${names[$i]}.log"; status=1
  fi
done
[ ${#pids[@]} -gt 0 ] || { echo "no fuzz target built"; exit 1; }
exit $status
