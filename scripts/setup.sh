#!/usr/bin/env bash
# Installs what the builds need on a Debian machine; does nothing when all is there.
# "native" installs only the native build's needs (compiler, build tools, test framework);
# "all", the default, adds the sanitizer, fuzz and Windows toolchains, and Wine for both widths
# (wine32 from the i386 architecture) with GoogleTest's sources for the Windows tests.
set -euo pipefail
what=${1:-all}
native=(cmake ninja-build g++ libgtest-dev)
case "$what" in
  native) packages=("${native[@]}") ;;
  all) packages=("${native[@]}" libgmock-dev libbenchmark-dev googletest
                 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
                 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                 wine wine64 wine32:i386 clang libclang-rt-14-dev) ;;
  *) echo "usage: $0 [native|all]" >&2; exit 2 ;;
esac
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ "$what" = all ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  $sudo apt-get update -qq
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
