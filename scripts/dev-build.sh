#!/usr/bin/env bash
# Incremental developer build in build/dev, serialised by a lock inside that
# checkout so that two builds never run ninja in the same folder at once, while
# separate checkouts build side by side. ccache is used when it is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/build"
exec 9>"$root/build/.dev-build.lock"
flock 9
if [ ! -f "$root/build/dev/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$root/build/dev" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build "$root/build/dev" ${1:+--target "$@"}
