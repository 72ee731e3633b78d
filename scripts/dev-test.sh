#!/usr/bin/env bash
# Builds build/dev and runs the tests whose names match the given ctest regex.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/dev-build.sh"
cd "$root/build/dev"
ctest --output-on-failure -j "$(nproc)" ${1:+-R "$1"}
