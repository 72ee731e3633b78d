#!/usr/bin/env bash
# The main job: installs what is missing, builds the x86-64 bundle and our
# command-line host, and lets the host play the plug-in's default state for
# four bars at 120 bpm and 48 kHz. What the plug-in generates goes to
# out/default.mid (standard MIDI file, 960 ticks per quarter note) and
# out/default.txt (one line per event with its absolute sample position).
# With a display (DISPLAY set) it also saves the editor as out/editor.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh

cmake --preset release
cmake --build build/release --target NoxDrav2_VST3 noxhost -j "$(nproc)"

host=build/release/tools/noxhost/noxhost
bundle=build/release/src/NoxDrav2_artefacts/Release/VST3/NOX-DRAV2.vst3
mkdir -p out

"$host" info "$bundle"
"$host" play "$bundle" --bars 4 --bpm 120 --rate 48000 --block 512 \
  --out-mid out/default.mid --out-txt out/default.txt

if [ -n "${DISPLAY:-}" ]; then
  "$host" screenshot "$bundle" out/editor.png \
    || echo "run-main: the editor screenshot failed (the display needs a window manager)" >&2
fi

events=$(grep -vc '^#' out/default.txt || true)
echo "run-main: $events events written to out/default.mid and out/default.txt"
