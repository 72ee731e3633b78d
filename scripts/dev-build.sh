#!/usr/bin/env bash
# Incremental developer build in build/dev (the "dev" preset), serialised by a
# lock inside that checkout so that two builds never run ninja in the same
# folder at once, while separate checkouts build side by side. ccache is used
# when it is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mkdir -p build
exec 9>build/.dev-build.lock
flock 9
if [ ! -f build/dev/build.ninja ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake --preset dev "${launcher[@]}" >/dev/null
fi
cmake --build --preset dev ${1:+--target "$@"}
