#!/usr/bin/env bash
# wine-slot.sh <program> [args...]
# Runs a Windows program under wine. With NOX_WINE_SLOTS set to a folder of
# wine prefixes (1, 2, ... with a lock file 1.lock, 2.lock, ... each), the
# program runs in the first prefix no other program holds, and holds it until
# it exits. Windows test processes point the user's folders at their own
# folder through the user's shell folder settings, which every process of one
# prefix shares; one test process per prefix lets ctest run tests in parallel.
# Without NOX_WINE_SLOTS it is plain wine with the caller's WINEPREFIX.
set -uo pipefail
slots=${NOX_WINE_SLOTS:-}
if [ -z "$slots" ]; then
  exec wine "$@"
fi

count=$(find "$slots" -maxdepth 1 -name '*.lock' | wc -l)
if [ "$count" -eq 0 ]; then
  echo "wine-slot: no prefixes in $slots" >&2
  exit 1
fi

# The lock belongs to this shell, not to wine (wine is started with the lock's
# descriptor closed), so nothing wine leaves running keeps a prefix taken.
run_in() {
  local slot=$1 wait=$2
  shift 2
  exec 9>"$slots/$slot.lock"
  if [ "$wait" = wait ]; then
    flock 9
  elif ! flock -n 9; then
    exec 9>&-
    return 1
  fi
  # Under load wine now and then fails to start the program at all
  # ("Application could not be started"); the test has not run then, so it is
  # started once more.
  local err status
  err=$(mktemp)
  for _ in 1 2; do
    WINEPREFIX="$slots/$slot" wine "$@" 9>&- 2>"$err"
    status=$?
    cat "$err" >&2
    if [ $status -eq 0 ] || ! grep -q "Application could not be started" "$err"; then
      break
    fi
    echo "wine-slot: wine did not start the program; starting it again" >&2
  done
  rm -f "$err"
  exit $status
}

for slot in $(seq 1 "$count"); do
  run_in "$slot" try "$@"
done
# More callers than prefixes: queue on one of them.
run_in $(( ($$ % count) + 1 )) wait "$@"
