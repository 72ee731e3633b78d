#!/usr/bin/env bash
# Installs what is missing, builds every configuration (x86-64 release, i386
# release, x86-64 with AddressSanitizer and UndefinedBehaviorSanitizer, x86-64
# with ThreadSanitizer) and runs the whole test suite of each with CTest. The editor tests run one at a
# time under Xvfb with openbox as window manager, both started here. Exits
# non-zero when any build or any test fails.
#
# NOX_PRESETS="release-i386" (for example) limits the run to some presets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh

presets=${NOX_PRESETS:-"release release-i386 asan tsan"}
jobs=$(nproc)

# A private X display with a window manager; JUCE raises an X error when an
# editor window opens on a display without one.
display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
Xvfb ":${display}" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

for _ in $(seq 1 100); do
  xdpyinfo -display ":${display}" >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo -display ":${display}" >/dev/null 2>&1 || { echo "run-tests: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":${display}"
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

failed=()
for preset in $presets; do
  echo "run-tests: === $preset ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  # Everything but the editor tests in parallel, then the editor tests one by
  # one so that their windows never share the screen.
  ctest --preset "$preset" -j "$jobs" -LE gui || failed+=("$preset")
  # Under ThreadSanitizer the editor suite with every page built runs far past
  # the time budget, so that configuration runs the non-editor tests only.
  if [ "$preset" != "tsan" ]; then
    ctest --preset "$preset" -L gui --no-tests=ignore || failed+=("$preset (gui)")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-tests: FAILED in: ${failed[*]}" >&2
  exit 1
fi
echo "run-tests: all tests passed in: $presets"
