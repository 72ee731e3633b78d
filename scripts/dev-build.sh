#!/usr/bin/env bash
# Incremental developer build in build/dev, serialised by a lock so that several
# people (or agents) working in one checkout never run ninja in the same folder at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec 9>/tmp/nox-build.lock
flock 9
if [ ! -f "$root/build/dev/build.ninja" ]; then
  cmake -S "$root" -B "$root/build/dev" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$root/build/dev" ${1:+--target "$@"}
