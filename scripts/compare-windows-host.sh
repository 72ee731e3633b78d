#!/usr/bin/env bash
# compare-windows-host.sh <windows preset> [<linux build dir>]
# Runs our host from a Windows build under wine and from a Linux x86-64 build
# with the same commands and checks that both give the same bytes: the factory
# facts, the parameter list, 4 bars of the default state and of a state with
# all four modulator units running and every matrix row routed, the state
# saved with those settings, and 4 bars played from that saved state.
# The units run the engines whose output follows from the parameters alone
# (the probability LFO draws from a generator seeded at random on purpose).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?usage: compare-windows-host.sh <windows preset> [<linux build dir>]}
linux_build=${2:-"$root/build/release"}
win_build="$root/build/$preset"

export WINEPREFIX=${WINEPREFIX:-"$root/build/wine-prefix"}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

bundle_of() { echo "$1/src/NoxDrav2_artefacts/Release/VST3/NOX-DRAV2.vst3"; }
linux_host=("$linux_build/tools/noxhost/noxhost")
win_host=(wine "$win_build/tools/noxhost/noxhost.exe")
for f in "${linux_host[0]}" "${win_host[1]}"; do
  [ -x "$f" ] || { echo "compare-windows-host: $f is not built" >&2; exit 1; }
done

# Units: LFO, step LFO, envelope, sample and hold; rows 1-8 with sources 1-4
# onto step pitch, velocity, pitch bend, mod wheel, CC 74, CC 11, block 1
# velocity and block 1 pitch.
modulated=(
  --set 764=0 --set 906=2 --set 1048=3 --set 1190=4
  --set 1332=1 --set 1333=1 --set 1334=1
  --set 1337=2 --set 1338=5 --set 1339=0.8
  --set 1342=3 --set 1343=102 --set 1344=1
  --set 1347=4 --set 1348=103 --set 1349=0.7
  --set 1352=1 --set 1353=178 --set 1354=0.9 --set 1355=0.1 --set 1356=0.6
  --set 1357=2 --set 1358=115 --set 1359=1
  --set 1362=3 --set 1363=16 --set 1364=0.6
  --set 1367=4 --set 1368=2 --set 1369=0.5
)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run_all() {
  local dir=$1 bundle=$2; shift 2
  local host=("$@")
  mkdir -p "$dir"
  # Windows writes CR LF to the console; the files are written the same way.
  "${host[@]}" info "$bundle" </dev/null | tr -d '\r' | grep -v '^bundle:' >"$dir/info.txt"
  "${host[@]}" params "$bundle" </dev/null | tr -d '\r' >"$dir/params.txt"
  "${host[@]}" play "$bundle" --bars 4 --out-mid "$dir/default.mid" --out-txt "$dir/default.txt" </dev/null 2>/dev/null
  "${host[@]}" play "$bundle" --bars 4 "${modulated[@]}" --out-mid "$dir/modulated.mid" --out-txt "$dir/modulated.txt" </dev/null 2>/dev/null
  "${host[@]}" save-state "$bundle" "$dir/modulated.state" "${modulated[@]}" </dev/null 2>/dev/null
  "${host[@]}" play "$bundle" --bars 4 --state "$dir/modulated.state" --out-mid "$dir/from-state.mid" \
    --out-txt "$dir/from-state.txt" </dev/null 2>/dev/null
}
run_all "$out/linux" "$(bundle_of "$linux_build")" "${linux_host[@]}"
run_all "$out/windows" "$(bundle_of "$win_build")" "${win_host[@]}"

status=0
for f in info.txt params.txt default.mid default.txt modulated.mid modulated.txt modulated.state from-state.mid from-state.txt; do
  if [ -s "$out/linux/$f" ] && cmp -s "$out/linux/$f" "$out/windows/$f"; then
    echo "compare-windows-host: $preset $f identical ($(stat -c %s "$out/windows/$f") bytes)"
  else
    echo "compare-windows-host: $preset $f DIFFERS" >&2
    status=1
  fi
done
exit $status
