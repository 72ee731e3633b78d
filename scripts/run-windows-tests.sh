#!/usr/bin/env bash
# Builds the Windows configurations given (default: windows-x64 windows-x86)
# with MinGW-w64 and runs their tests under wine in a private wine prefix.
# Lean on purpose: the processor, engine and integration suites run (they hold
# what differs on Windows: the module file, its loading through JUCE's VST3
# hosting, our host, file and settings paths); the modulation suite is pure
# arithmetic compiled from the same sources and proven on Linux. The editor
# suite runs in the 64-bit configuration only, on the caller's DISPLAY (Xvfb
# with a window manager), since a closing editor needs a display under wine.
# Tests run one at a time: on Windows each test process points the user's
# folders at its own folder through the user's shell folder settings, which
# all processes of one wine prefix share.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
presets=${*:-"windows-x64 windows-x86"}
scripts/setup.sh --windows
jobs=${NOX_JOBS:-$(nproc)}

export WINEPREFIX="$root/build/wine-prefix"
export WINEDEBUG=-all
# No Mono or Gecko install prompts.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
fi
# One wineserver for the whole run, and wine's services up before ctest starts:
# otherwise the first test's wine starts them and they hold ctest's pipe.
# (A server already running for this prefix serves as well.)
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit >/dev/null 2>&1 || true
# A crashing test fails instead of waiting in wine's crash debugger.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 0 /f >/dev/null 2>&1 || true
wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true

failed=()
for preset in $presets; do
  echo "run-windows-tests: === $preset ==="
  cmake --preset "$preset"
  start=$(date +%s)
  cmake --build --preset "$preset" -j "$jobs"
  echo "run-windows-tests: $preset built in $(( $(date +%s) - start )) s"
  built=$(date +%s)
  ctest --preset "$preset" -L 'processor|engine|integration' || failed+=("$preset")
  echo "run-windows-tests: $preset tests took $(( $(date +%s) - built )) s"
  # Our host under wine against the Linux x86-64 build, when that is built.
  linux_build=${NOX_LINUX_BUILD:-"$root/build/release"}
  if [ -x "$linux_build/tools/noxhost/noxhost" ]; then
    scripts/compare-windows-host.sh "$preset" "$linux_build" || failed+=("$preset (host output)")
  fi
  if [ "$preset" = windows-x64 ] && [ -n "${DISPLAY:-}" ]; then
    ctest --preset "$preset" -L gui --no-tests=ignore || failed+=("$preset (gui)")
  fi
  echo "run-windows-tests: $preset took $(( $(date +%s) - start )) s"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-windows-tests: FAILED in: ${failed[*]}" >&2
  exit 1
fi
echo "run-windows-tests: all tests passed in: $presets"
