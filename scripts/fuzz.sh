#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang-16 and runs each for a short while, seeded with
# streams that ffmpeg makes.
# Usage: scripts/fuzz.sh [--build-only | --run-only] [seconds per harness, default 15]
# The harnesses build in LUMORA_FUZZ_BUILD_DIR (default build/fuzz); the test script points it
# at its own build, whose objects already carry the fuzzer's coverage.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=all
case "${1:-}" in
  --build-only | --run-only) mode=${1#--}; shift ;;
esac
seconds=${1:-15}
build=${LUMORA_FUZZ_BUILD_DIR:-build/fuzz}
harnesses=(audio_parsers_fuzz slice_parser_fuzz)
if [ "$mode" != run-only ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_FUZZ=ON \
      -DLUMORA_TESTS=OFF -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
  fi
  cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]}"
fi
[ "$mode" != build-only ] || exit 0

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
make_seed() {
  ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.3" -threads 1 "$@"
}
make_seed -ac 2 -ar 48000 -c:a ac3 -b:a 192k "$corpus/stereo.ac3"
make_seed -ac 6 -ar 48000 -c:a ac3 -b:a 448k "$corpus/surround.ac3"
make_seed -ac 2 -ar 48000 -c:a mp2 -b:a 384k "$corpus/a.mp2"
make_seed -ac 2 -ar 48000 -c:a dca -strict -2 "$corpus/a.dts"
make_seed -ac 2 -ar 48000 -f s16be -c:a pcm_s16be "$corpus/a.pcm"
dd if="$corpus/stereo.ac3" of="$corpus/swapped.ac3" conv=swab status=none

"$build/tests/fuzz/audio_parsers_fuzz" -max_total_time="$seconds" -max_len=40000 \
  -print_final_stats=1 "$corpus"

# The slice parser takes picture values from the first bytes and the slice after them; whole
# MPEG-1 and MPEG-2 streams start it off.
slices=$(mktemp -d)
trap 'rm -rf "$corpus" "$slices"' EXIT
make_video() {
  ffmpeg -v error -y -f lavfi -i "testsrc=size=176x144:rate=25:duration=0.2" -threads 1 -g 4 -bf 2 "$@"
}
make_video -c:v mpeg2video -intra_vlc 1 "$slices/a.m2v"
make_video -c:v mpeg1video "$slices/b.m1v"
make_video -c:v mpeg2video -flags +ildct+ilme -pix_fmt yuv422p "$slices/c.m2v"
"$build/tests/fuzz/slice_parser_fuzz" -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 "$slices"
