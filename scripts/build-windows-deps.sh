#!/usr/bin/env bash
# Cross-builds, once, the static libpng and libjpeg that JUCE's image loaders
# need on Windows, for both MinGW targets, from Debian's own source packages
# (Debian ships neither library for MinGW, and Debian's JUCE ships neither
# library's code). The result goes to build/windows-deps/<triplet>, where the
# Windows toolchain files find it through pkg-config. Does nothing when both
# targets are already there.
#
# Needs a deb-src entry for the configured mirror (scripts/setup.sh adds one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${NOX_WINDOWS_DEPS:-"$root/build/windows-deps"}
triplets=(x86_64-w64-mingw32 i686-w64-mingw32)
jobs=${NOX_JOBS:-8}

done_all=1
for t in "${triplets[@]}"; do
  [ -f "$deps/$t/.complete" ] || done_all=0
done
[ $done_all -eq 1 ] && exit 0

src="$deps/src"
mkdir -p "$src"
cd "$src"
# The plain names would pick the security suite's versions, whose sources the
# deb-src entry does not carry; the release suite's are always there.
if ! ls -d libpng1.6-*/ >/dev/null 2>&1 || ! ls -d libjpeg-turbo-*/ >/dev/null 2>&1; then
  rm -rf libpng1.6* libjpeg-turbo*
  apt-get source -q libpng1.6/bookworm libjpeg-turbo/bookworm 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
fi
png_src=$(ls -d "$src"/libpng1.6-*/ | head -1)
jpeg_src=$(ls -d "$src"/libjpeg-turbo-*/ | head -1)

for t in "${triplets[@]}"; do
  [ -f "$deps/$t/.complete" ] && continue
  prefix="$deps/$t"
  rm -rf "$prefix" "$src/build-$t"
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$src/build-$t/png"

  # libpng: its library sources with the prebuilt default configuration.
  cp "$png_src/scripts/pnglibconf.h.prebuilt" "$src/build-$t/png/pnglibconf.h"
  objs=()
  for c in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
           pngtrans pngwio pngwrite pngwtran pngwutil; do
    "$t-gcc" -O2 -c -I"$src/build-$t/png" -I"$png_src" -I"/usr/$t/include" \
      "$png_src/$c.c" -o "$src/build-$t/png/$c.o" &
    objs+=("$src/build-$t/png/$c.o")
  done
  wait
  "$t-ar" rcs "$prefix/lib/libpng16.a" "${objs[@]}"
  cp "$png_src/png.h" "$png_src/pngconf.h" "$src/build-$t/png/pnglibconf.h" "$prefix/include/"
  # A static libpng needs zlib after it on the link line (pkg-config lists
  # zlib first).
  cat >"$prefix/lib/pkgconfig/libpng.pc" <<EOF
prefix=$prefix
Name: libpng
Description: PNG library (static, MinGW)
Version: 1.6
Cflags: -I\${prefix}/include
Libs: \${prefix}/lib/libpng16.a /usr/$t/lib/libz.a
EOF

  # libjpeg-turbo: its own CMake build, static, without the assembler SIMD.
  cmake -S "$jpeg_src" -B "$src/build-$t/jpeg" -G Ninja \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR="${t%%-*}" -DCMAKE_C_COMPILER="$t-gcc" -DCMAKE_RC_COMPILER="$t-windres" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -Wno-dev >/dev/null
  cmake --build "$src/build-$t/jpeg" -j "$jobs" --target jpeg-static >/dev/null
  cp "$src/build-$t/jpeg/libjpeg.a" "$prefix/lib/"
  cp "$src/build-$t/jpeg/jconfig.h" "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" \
     "$jpeg_src/jerror.h" "$jpeg_src/jpegint.h" "$prefix/include/"
  # JUCE's loader includes jpeglib.h inside a namespace of its own and names
  # that namespace's `boolean`; the Windows jconfig.h leaves the typedef out
  # once <windows.h> has declared a global one, so it is declared always (the
  # same type, so the two never conflict).
  sed -i 's|^#ifndef __RPCNDR_H__.*$|#if 1|' "$prefix/include/jconfig.h"
  grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"
  cat >"$prefix/lib/pkgconfig/libjpeg.pc" <<EOF
prefix=$prefix
Name: libjpeg
Description: JPEG library (static, MinGW)
Version: 2.1
Cflags: -I\${prefix}/include
Libs: \${prefix}/lib/libjpeg.a
EOF
  # zlib from Debian's MinGW package, linked static: its import library would
  # make the module need a zlib DLL that no Windows machine has.
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
Name: zlib
Description: zlib (static, MinGW)
Version: 1.2
Cflags: -I/usr/$t/include
Libs: /usr/$t/lib/libz.a
EOF
  touch "$prefix/.complete"
  echo "build-windows-deps: libpng and libjpeg for $t in $prefix"
done
