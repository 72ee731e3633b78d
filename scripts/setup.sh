#!/usr/bin/env bash
# Installs everything the build, the tests and the 32-bit build need on a fresh
# Debian 12 machine; with --windows also what the Windows cross builds need
# (MinGW-w64, wine, the image libraries built for Windows). Does nothing when
# all of it is already present.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)

native_pkgs=(
  build-essential cmake ninja-build pkg-config git
  juce-modules-source
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
  libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  zlib1g-dev libpng-dev libjpeg-dev
  xvfb openbox x11-utils xdotool
  python3-mido
  g++-multilib
  clang libclang-rt-14-dev
  patch
)
# npm fetches the fonts; a machine that already has a node toolchain keeps it.
command -v npm >/dev/null 2>&1 || native_pkgs+=(npm)
i386_pkgs=(
  libasound2-dev:i386 libfreetype-dev:i386 libfontconfig1-dev:i386 libx11-dev:i386
  libxrandr-dev:i386 libxinerama-dev:i386 libxcursor-dev:i386 libxext-dev:i386
  zlib1g-dev:i386 libpng-dev:i386 libjpeg62-turbo-dev:i386 libgtest-dev:i386
)
windows=0
[ "${1:-}" = "--windows" ] && windows=1
if [ $windows -eq 1 ]; then
  native_pkgs+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
                wine wine64 libgl1-mesa-dri dpkg-dev)
  i386_pkgs+=(wine32:i386 libgl1:i386 libgl1-mesa-dri:i386)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
have_i386=0
dpkg --print-foreign-architectures | grep -qx i386 && have_i386=1
for p in "${native_pkgs[@]}" "${i386_pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ $have_i386 -eq 0 ]; then
  echo "setup: installing ${#missing[@]} missing packages: ${missing[*]}"
  if [ $have_i386 -eq 0 ]; then $SUDO dpkg --add-architecture i386; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Windows builds need libpng and libjpeg for MinGW, which Debian ships only
# as source packages: when apt does not know the release's sources yet, a
# deb-src entry for the mirror the machine installs from (its bookworm entry),
# once.
deb_src=/etc/apt/sources.list.d/nox-deb-src.sources
if [ $windows -eq 1 ] && ! apt-get source -q --print-uris libpng1.6/bookworm libjpeg-turbo/bookworm >/dev/null 2>&1; then
  mirror=$(awk '/^URIs:/ { uri = $2 } /^Suites:/ && / bookworm( |$)/ { print uri; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) bookworm .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -1 || true)
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  echo "setup: adding a deb-src entry for the Windows image libraries ($mirror)"
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' "$mirror" \
    | $SUDO tee "$deb_src" >/dev/null
  $SUDO apt-get update -q
fi
if [ $windows -eq 1 ]; then "$here/scripts/build-windows-deps.sh"; fi

# The Exo 2 fonts come from one pinned npm package; the fonts and their licence are
# copied into resources/fonts where the build embeds them.
"$here/scripts/fetch-fonts.sh"
