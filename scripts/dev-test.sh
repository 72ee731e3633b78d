#!/usr/bin/env bash
# Builds build/dev and runs the tests whose names match the given ctest regex.
# The editor tests get a private display of their own (see display-pool.sh)
# unless DISPLAY names one already; they run one at a time there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/dev-build.sh"
. "$root/scripts/display-pool.sh"
trap stop_displays EXIT
if [ -z "${DISPLAY:-}" ]; then
  start_displays 1
  export DISPLAY=${displays[0]}
fi
cd "$root"
status=0
ctest --preset dev -j "$(nproc)" -LE gui --no-tests=ignore ${1:+-R "$1"} || status=1
# Editor tests open real windows on the one display: one at a time.
ctest --preset dev -L gui --no-tests=ignore ${1:+-R "$1"} || status=1
exit $status
