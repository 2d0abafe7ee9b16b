#!/usr/bin/env bash
# The demo: makes a menu picture, its highlight, two short NTSC clips and their sound with ffmpeg,
# authors a DVD-Video of them with one command (a menu of two buttons on a row, each playing its
# clip, each clip returning to the menu) and shows what lsdvd reads on it.
# Usage: scripts/demo.sh [OUTDIR]   (default build/demo; the volume lands in OUTDIR/DVDVolume)
# LUMORA_JOBS caps the build's parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/demo}" && cd "${1:-$root/build/demo}" && pwd)

"$root/scripts/deps.sh"

# Only the host program, optimised, with the compiler the tests use; ccache and mold when present.
build=$root/build/demo-build
configure=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=OFF
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora-ccache}
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  configure+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if command -v mold >/dev/null; then
  configure+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=mold)
fi
cmake -S "$root" -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" -j "${LUMORA_JOBS:-$(nproc)}" --target lumora_tool
lumora=$build/tools/lumora

media=$out/media
"$root/scripts/demo_media.sh" "$media"

# A new run replaces what an earlier one made.
rm -rf "$out/DVDVolume" "$out/Media" "$out/Sources" "$out/author.lmscript" "$out/build.lm" \
  "$out/build.log"
"$lumora" author --menu "$media/menu.bmp" --highlight "$media/highlight.bmp" \
  --title "$media/first.m2v" --audio "$media/first.wav" \
  --title "$media/second.m2v" --audio "$media/second.wav" --out "$out"
# lsdvd's own notes on standard error are about drives and decryption, not about the disc.
lsdvd -x "$out/DVDVolume" 2>/dev/null
