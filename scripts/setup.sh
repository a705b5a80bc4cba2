#!/usr/bin/env bash
# Installs what the builds need on a Debian machine; does nothing when all is there.
# "native" installs only the native build's needs (compiler, build tools, test framework);
# "all", the default, adds the sanitizer, fuzz and i686 product toolchains.
set -euo pipefail
what=${1:-all}
native=(cmake ninja-build g++ libgtest-dev)
case "$what" in
  native) packages=("${native[@]}") ;;
  all) packages=("${native[@]}" libgmock-dev libbenchmark-dev
                 g++-mingw-w64-i686-posix binutils-mingw-w64-i686 clang libclang-rt-14-dev) ;;
  *) echo "usage: $0 [native|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
