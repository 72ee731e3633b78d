#!/usr/bin/env bash
# Installs what is missing, builds every configuration (x86-64 release, i386
# release, the 64-bit and 32-bit Windows modules cross-built with MinGW-w64,
# x86-64 with AddressSanitizer and UndefinedBehaviorSanitizer, x86-64 with
# ThreadSanitizer) and runs the whole test suite of each with CTest, the
# Windows ones under wine. Exits non-zero when any build or any test fails.
#
# Builds take every core but leave most of the time to tests: while one
# configuration builds, the tests of the one built before it run (one
# configuration's tests at a time, builds at a lower priority), so the run
# takes about as long as the builds.
#
# The editor tests open real windows, so they never share a screen: they run
# in several streams, each on a private Xvfb display with openbox as window
# manager (JUCE raises an X error when an editor window opens on a display
# without one), all started here.
#
# NOX_PRESETS="release release-i386" (for example) limits the run to some
# presets, in that order; NOX_GUI_STREAMS sets how many displays the editor
# tests spread over.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

presets=${NOX_PRESETS:-"release release-i386 windows-x64 asan windows-x86 tsan"}
jobs=$(nproc)
streams=${NOX_GUI_STREAMS:-4}

case " $presets " in
  *" windows-"*) scripts/setup.sh --windows ;;
  *) scripts/setup.sh ;;
esac

. "$root/scripts/display-pool.sh"
logdir=$(mktemp -d)
lane_pid=""
cleanup() {
  if [ -n "$lane_pid" ]; then kill "$lane_pid" 2>/dev/null || true; fi
  stop_displays
  wait 2>/dev/null || true
  rm -rf "$logdir"
}
trap cleanup EXIT

start_displays "$streams"
# The non-editor tests need no display of their own, but the first one stays
# the default for anything that opens a window by accident, and the Windows
# editor tests run on it.
export DISPLAY=${displays[0]}

# Runs the editor tests of one preset: stream k takes every streams-th test
# starting at k, on its own display. Prints each stream's output when all are
# done, and fails when any stream failed.
run_gui_tests() {
  local preset=$1 guilogs
  shift
  guilogs=$(mktemp -d)
  local pids=() k
  for k in $(seq 1 "$streams"); do
    DISPLAY=${displays[$((k - 1))]} ctest --preset "$preset" -L gui --no-tests=ignore \
      -I "${k},,${streams}" "$@" >"$guilogs/$k.log" 2>&1 &
    pids+=("$!")
  done
  local status=0
  for k in $(seq 1 "$streams"); do
    wait "${pids[$((k - 1))]}" || status=1
    echo "run-tests: --- $preset editor tests, stream $k of $streams ---"
    cat "$guilogs/$k.log"
  done
  rm -rf "$guilogs"
  return $status
}

build_preset() {
  local preset=$1
  cmake --preset "$preset" -DNOX_WARNINGS_AS_ERRORS=ON
  if [ "$preset" = "tsan" ]; then
    # Under ThreadSanitizer the whole editor suite runs far past the time
    # budget; of the editor tests that configuration builds and runs the
    # concurrency stress test, the one that proves the threads share nothing
    # unsynchronised. The suites of the tests that start our host (label
    # hosted, which the preset leaves out) are not built either.
    nice -n 10 cmake --build --preset "$preset" -j "$jobs" --target \
      nox_tests_processor nox_tests_engine nox_tests_modulation nox_tests_integration \
      nox_tests_concurrency
  else
    nice -n 10 cmake --build --preset "$preset" -j "$jobs"
  fi
}

# The tests of one built preset; writes the failed parts to $logdir/$preset.failed.
test_preset() {
  local preset=$1 start=$SECONDS
  : >"$logdir/$preset.failed"
  case "$preset" in
    windows-*)
      scripts/run-windows-tests.sh "$preset" || echo "$preset" >>"$logdir/$preset.failed"
      ;;
    *)
      # A suite that was not built stands in the test list as <suite>_NOT_BUILT,
      # with no label.
      local exclude=()
      [ "$preset" = "tsan" ] && exclude=(-E '^nox_tests_(gui|gui_hosted|integration_hosted)_NOT_BUILT$')
      ctest --preset "$preset" -j "$jobs" -LE gui "${exclude[@]}" || echo "$preset" >>"$logdir/$preset.failed"
      local tested=$SECONDS
      run_gui_tests "$preset" "${exclude[@]}" || echo "$preset (gui)" >>"$logdir/$preset.failed"
      echo "run-tests: $preset tests $((tested - start)) s, editor tests $((SECONDS - tested)) s"
      ;;
  esac
  echo "run-tests: $preset tests took $((SECONDS - start)) s"
}

# Waits for the tests running beside the builds and prints what they printed.
finish_lane() {
  [ -n "$lane_pid" ] || return 0
  wait "$lane_pid" || true
  lane_pid=""
  cat "$logdir/lane.log"
  cat "$logdir/lane.log" >>"$logdir/all.log"
}

# CI keeps only the end of what a run prints: the failures are repeated there,
# each test's first assertion messages with them.
summarise_failures() {
  [ -f "$logdir/all.log" ] || return 0
  echo "run-tests: --- what failed ---"
  grep -E -A6 ': Failure$|\*\*\*(Failed|Timeout|Exception)|\((Failed|Timeout|SEGFAULT|Subprocess aborted)\)$|FAILED in:' \
    "$logdir/all.log" | head -n 200 || true
}

failed=()
for preset in $presets; do
  echo "run-tests: === $preset: build ==="
  start=$SECONDS
  if build_preset "$preset"; then
    built_ok=1
  else
    built_ok=0
    failed+=("$preset (build)")
  fi
  echo "run-tests: $preset built in $((SECONDS - start)) s"
  finish_lane
  if [ $built_ok -eq 1 ]; then
    echo "run-tests: === $preset: tests (beside the next build) ==="
    test_preset "$preset" >"$logdir/lane.log" 2>&1 &
    lane_pid=$!
  fi
done
finish_lane

for preset in $presets; do
  if [ -s "$logdir/$preset.failed" ]; then
    mapfile -t -O "${#failed[@]}" failed <"$logdir/$preset.failed"
  fi
done

echo "run-tests: whole run took $SECONDS s"
if [ ${#failed[@]} -gt 0 ]; then
  summarise_failures
  echo "run-tests: FAILED in: ${failed[*]}" >&2
  exit 1
fi
echo "run-tests: all tests passed in: $presets"
