#!/usr/bin/env bash
# Builds the library and the stand-in host, then shows what the host sees of the library.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh native
cmake --preset native >/dev/null
cmake --build --preset native --target qvnhost TovelPDK_Models
./build/native/host/qvnhost list
./build/native/host/qvnhost run BMX01 --sweep 1e9:3e9:3
