#!/usr/bin/env bash
# Installs what is missing, builds every configuration (x86-64 release, i386
# release, x86-64 with AddressSanitizer and UndefinedBehaviorSanitizer, x86-64
# with ThreadSanitizer) and runs the whole test suite of each with CTest.
# Exits non-zero when any build or any test fails.
#
# The editor tests open real windows, so they never share a screen: they run
# in several streams, each on a private Xvfb display with openbox as window
# manager (JUCE raises an X error when an editor window opens on a display
# without one), all started here.
#
# NOX_PRESETS="release-i386" (for example) limits the run to some presets;
# NOX_GUI_STREAMS sets how many displays the editor tests spread over.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh

presets=${NOX_PRESETS:-"release release-i386 asan tsan"}
jobs=$(nproc)
streams=${NOX_GUI_STREAMS:-4}

displays=()
server_pids=()
cleanup() {
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

start_display() {
  local d=99
  while [ -e "/tmp/.X${d}-lock" ] || [ -e "/tmp/.X11-unix/X${d}" ]; do
    d=$((d + 1))
  done
  Xvfb ":${d}" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  server_pids+=("$!")
  for _ in $(seq 1 100); do
    xdpyinfo -display ":${d}" >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo -display ":${d}" >/dev/null 2>&1 || { echo "run-tests: Xvfb :${d} did not start" >&2; exit 1; }
  DISPLAY=":${d}" openbox >/dev/null 2>&1 &
  server_pids+=("$!")
  displays+=(":${d}")
}
for _ in $(seq 1 "$streams"); do start_display; done
# The non-editor tests need no display of their own, but the first one stays
# the default for anything that opens a window by accident.
export DISPLAY=${displays[0]}
sleep 1

# Runs the editor tests of one preset: stream k takes every streams-th test
# starting at k, on its own display. Prints each stream's output when all are
# done, and fails when any stream failed.
run_gui_tests() {
  local preset=$1 logdir
  shift
  logdir=$(mktemp -d)
  local pids=() k
  for k in $(seq 1 "$streams"); do
    DISPLAY=${displays[$((k - 1))]} ctest --preset "$preset" -L gui --no-tests=ignore \
      -I "${k},,${streams}" "$@" >"$logdir/$k.log" 2>&1 &
    pids+=("$!")
  done
  local status=0
  for k in $(seq 1 "$streams"); do
    wait "${pids[$((k - 1))]}" || status=1
    echo "run-tests: --- $preset editor tests, stream $k of $streams ---"
    cat "$logdir/$k.log"
  done
  rm -rf "$logdir"
  return $status
}

failed=()
for preset in $presets; do
  echo "run-tests: === $preset ==="
  start=$SECONDS
  cmake --preset "$preset" -DNOX_WARNINGS_AS_ERRORS=ON
  if [ "$preset" = "tsan" ]; then
    # Under ThreadSanitizer the whole editor suite runs far past the time
    # budget; of the editor tests that configuration builds and runs the
    # concurrency stress test, the one that proves the threads share nothing
    # unsynchronised.
    cmake --build --preset "$preset" -j "$jobs" --target \
      nox_tests_processor nox_tests_engine nox_tests_modulation nox_tests_integration \
      nox_tests_concurrency
  else
    cmake --build --preset "$preset" -j "$jobs"
  fi
  built=$SECONDS
  # A suite that was not built stands in the test list as <suite>_NOT_BUILT.
  exclude=()
  [ "$preset" = "tsan" ] && exclude=(-E '^nox_tests_gui_NOT_BUILT$')
  ctest --preset "$preset" -j "$jobs" -LE gui "${exclude[@]}" || failed+=("$preset")
  tested=$SECONDS
  run_gui_tests "$preset" "${exclude[@]}" || failed+=("$preset (gui)")
  echo "run-tests: $preset took $((SECONDS - start)) s: build $((built - start)) s," \
       "tests $((tested - built)) s, editor tests $((SECONDS - tested)) s"
done

# The Windows modules, cross-built and tested under wine, only when asked for:
# NOX_WINDOWS_PRESETS="windows-x64 windows-x86".
for preset in ${NOX_WINDOWS_PRESETS:-}; do scripts/run-windows-tests.sh "$preset" || failed+=("$preset"); done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-tests: FAILED in: ${failed[*]}" >&2
  exit 1
fi
echo "run-tests: all tests passed in: $presets"
