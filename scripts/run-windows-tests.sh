#!/usr/bin/env bash
# Builds the Windows configurations given (default: windows-x64 windows-x86)
# with MinGW-w64 and runs their tests under wine.
# The processor, engine, modulation and integration suites run in both; the
# editor suite runs in the 64-bit configuration only, on the caller's DISPLAY
# (Xvfb with a window manager), since a closing editor needs a display under
# wine; without a DISPLAY it is left out.
# On Windows each test process points the user's folders at its own folder
# through the user's shell folder settings, which all processes of one wine
# prefix share; so the tests run in several prefixes at once (NOX_WINE_STREAMS,
# default half the cores, at least 2), one test process per prefix at a time
# (scripts/wine-slot.sh, the test runner the Windows toolchains name), each
# prefix with its own wine server.
# NOX_JOBS sets the build's parallel jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
presets=${*:-"windows-x64 windows-x86"}
scripts/setup.sh --windows
jobs=${NOX_JOBS:-$(nproc)}
streams=${NOX_WINE_STREAMS:-$(( $(nproc) / 2 ))}
[ "$streams" -ge 2 ] || streams=2

export WINEDEBUG=-all
# No Mono or Gecko install prompts.
export WINEDLLOVERRIDES="mscoree,mshtml="
base="$root/build/wine-prefix"
slots="$root/build/wine-slots"

# The prefix the streams' prefixes are copied from, made once.
export WINEPREFIX="$base"
# (A server left running for it would keep its registry from being saved.)
wineserver -k 2>/dev/null || true
if [ ! -f "$base/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
fi
# A crashing test fails instead of waiting in wine's crash debugger.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 0 /f >/dev/null 2>&1 || true
wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
# Windows programs need a window system even for their hidden windows: the
# framework's message loop, and so every timer, posts to one. Without a
# display wine's null display driver gives them one; with a display the
# editor tests need the X11 driver.
if [ -n "${DISPLAY:-}" ]; then
  wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
else
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1 || true
fi
# The server exits by itself a little after the last program and saves the
# registry.
wineserver -w 2>/dev/null || true

# One prefix per stream: the registry and user folders copied, the system
# folder (the bulk, never written by the tests) hard-linked.
start=$(date +%s)
rm -rf "$slots"
mkdir -p "$slots"
for i in $(seq 1 "$streams"); do
  (
    mkdir -p "$slots/$i/drive_c"
    for entry in "$base"/* "$base"/.update-timestamp; do
      [ "$(basename "$entry")" = drive_c ] || cp -a "$entry" "$slots/$i/"
    done
    for entry in "$base"/drive_c/*; do
      if [ "$(basename "$entry")" = windows ]; then
        cp -al "$entry" "$slots/$i/drive_c/"
      else
        cp -a "$entry" "$slots/$i/drive_c/"
      fi
    done
    : > "$slots/$i.lock"
  ) &
done
wait
rm -f "$slots"/*/wineserver 2>/dev/null || true

# One wine server per prefix for the whole run, and wine's services up before
# ctest starts: otherwise the first test's wine starts them and they hold
# ctest's pipe.
stop_servers() {
  for i in $(seq 1 "$streams"); do WINEPREFIX="$slots/$i" wineserver -k 2>/dev/null || true; done
}
trap stop_servers EXIT
for i in $(seq 1 "$streams"); do
  (
    export WINEPREFIX="$slots/$i"
    wineserver -p 2>/dev/null || true
    wine cmd /c exit >/dev/null 2>&1 || true
  ) &
done
wait
echo "run-windows-tests: $streams wine prefixes ready in $(( $(date +%s) - start )) s"
export NOX_WINE_SLOTS="$slots"

failed=()
for preset in $presets; do
  echo "run-windows-tests: === $preset ==="
  cmake --preset "$preset"
  start=$(date +%s)
  cmake --build --preset "$preset" -j "$jobs"
  echo "run-windows-tests: $preset built in $(( $(date +%s) - start )) s (-j$jobs)"
  built=$(date +%s)
  ctest --preset "$preset" -L 'processor|engine|modulation|integration' -j "$streams" || failed+=("$preset")
  echo "run-windows-tests: $preset tests took $(( $(date +%s) - built )) s ($streams streams)"
  # Our host under wine against the Linux x86-64 build, when that is built.
  linux_build=${NOX_LINUX_BUILD:-"$root/build/release"}
  if [ -x "$linux_build/tools/noxhost/noxhost" ]; then
    compared=$(date +%s)
    WINEPREFIX="$slots/1" scripts/compare-windows-host.sh "$preset" "$linux_build" || failed+=("$preset (host output)")
    echo "run-windows-tests: $preset host comparison took $(( $(date +%s) - compared )) s"
  fi
  if [ "$preset" = windows-x64 ] && [ -n "${DISPLAY:-}" ]; then
    # One editor at a time: they share the display and its focus.
    shown=$(date +%s)
    ctest --preset "$preset" -L gui --no-tests=ignore || failed+=("$preset (gui)")
    echo "run-windows-tests: $preset editor tests took $(( $(date +%s) - shown )) s"
  fi
  echo "run-windows-tests: $preset took $(( $(date +%s) - start )) s"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-windows-tests: FAILED in: ${failed[*]}" >&2
  exit 1
fi
echo "run-windows-tests: all tests passed in: $presets"
