#!/usr/bin/env bash
# Fetches the seven upright Exo 2 weights from the pinned npm package into
# resources/fonts. A no-op when all of them are already there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dest="$here/resources/fonts"
pkg="@expo-google-fonts/exo-2"
ver="0.4.2"
declare -A weights=(
  [Thin]=100Thin [Light]=300Light [Regular]=400Regular [Medium]=500Medium
  [SemiBold]=600SemiBold [Bold]=700Bold [Black]=900Black
)
complete=1
for w in "${!weights[@]}"; do [ -s "$dest/Exo2-$w.ttf" ] || complete=0; done
[ -s "$dest/LICENSE_FONT" ] || complete=0
[ $complete -eq 1 ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
( cd "$work" && npm pack --silent "$pkg@$ver" >/dev/null )
tar -xzf "$work"/*.tgz -C "$work"
mkdir -p "$dest"
for w in "${!weights[@]}"; do
  src=$(find "$work/package" -name "Exo2_${weights[$w]}.ttf" | head -n 1)
  [ -n "$src" ] || { echo "fetch-fonts: Exo2_${weights[$w]}.ttf not in $pkg@$ver" >&2; exit 1; }
  cp "$src" "$dest/Exo2-$w.ttf"
done
lic=$(find "$work/package" -name LICENSE_FONT | head -n 1)
[ -n "$lic" ] || { echo "fetch-fonts: LICENSE_FONT not in $pkg@$ver" >&2; exit 1; }
cp "$lic" "$dest/LICENSE_FONT"
echo "fetch-fonts: installed Exo 2 from $pkg@$ver"
