#!/usr/bin/env bash
# Builds build/dev and runs the tests whose names match the given ctest regex.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec 9>/tmp/nox-build.lock
flock 9
if [ ! -f "$root/build/dev/build.ninja" ]; then
  cmake -S "$root" -B "$root/build/dev" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$root/build/dev"
cd "$root/build/dev"
ctest --output-on-failure -j "$(nproc)" ${1:+-R "$1"}
