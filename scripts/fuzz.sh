#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang-16 and runs each for a short while, seeded with small
# real files that ffmpeg, dvdauthor, mkudffs and the engine's own writers (fuzz_seeds) make.
# Usage: scripts/fuzz.sh [--build-only | --run-only] [seconds per harness, default 15]
#                        [harness name ...]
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
harnesses=(audio_parsers_fuzz slice_parser_fuzz script_text_fuzz ifo_records_fuzz
  udf_descriptors_fuzz riff_readers_fuzz mpeg_video_fuzz session_files_fuzz subpicture_fuzz
  mlp_head_fuzz movie_audio_fuzz fuzz_seeds)
if [ "$mode" != run-only ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_FUZZ=ON \
      -DLUMORA_TESTS=OFF -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
  fi
  cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]}"
fi
[ "$mode" != build-only ] || exit 0

shift || true
only=("$@")
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT

# Runs one harness for the given seconds over its seed folder (new inputs are added to it), each
# input bounded in length, memory and time, beside the others, one per processor. Its report is
# printed whole when it ends; a finding stops the script with the harness's status.
running=0
wait_for_one() {
  local status=0
  wait -n || status=$?
  running=$((running - 1))
  if [ $status -ne 0 ]; then
    wait || true
    exit $status
  fi
}
run_harness() {
  local name=$1 max_len=$2 corpus=$3
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then return 0; fi
  while [ $running -ge "$(nproc)" ]; do wait_for_one; done
  (
    # Undefined behaviour is a finding too: the report stops the run instead of scrolling by.
    status=0
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/tests/fuzz/$name" \
      -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$corpus" >"$seeds/$name.log" 2>&1 || status=$?
    echo "== $name"
    cat "$seeds/$name.log"
    exit $status
  ) &
  running=$((running + 1))
}

sound() {
  ffmpeg -v error -nostdin -y -threads 1 -f lavfi -i "sine=frequency=440:duration=0.3" \
    -threads 1 "$@"
}
picture() {
  ffmpeg -v error -nostdin -y -threads 1 -f lavfi -i "testsrc=size=176x144:rate=25:duration=0.2" \
    -threads 1 -g 4 -bf 2 "$@"
}

# Audio framing: raw elementary streams of each kind.
mkdir -p "$seeds/audio"
sound -ac 2 -ar 48000 -c:a ac3 -b:a 192k "$seeds/audio/stereo.ac3"
sound -ac 6 -ar 48000 -c:a ac3 -b:a 448k "$seeds/audio/surround.ac3"
sound -ac 2 -ar 48000 -c:a mp2 -b:a 384k "$seeds/audio/a.mp2"
sound -ac 2 -ar 48000 -c:a dca -strict -2 "$seeds/audio/a.dts"
sound -ac 2 -ar 48000 -f s16be -c:a pcm_s16be "$seeds/audio/a.pcm"
dd if="$seeds/audio/stereo.ac3" of="$seeds/audio/swapped.ac3" conv=swab status=none
run_harness audio_parsers_fuzz 40000 "$seeds/audio"

# The slice parser takes picture values from the first bytes and the slice after them; whole
# MPEG-1 and MPEG-2 streams start it off.
mkdir -p "$seeds/video"
picture -c:v mpeg2video -intra_vlc 1 "$seeds/video/a.m2v"
picture -c:v mpeg1video "$seeds/video/b.m1v"
picture -c:v mpeg2video -flags +ildct+ilme -pix_fmt yuv422p "$seeds/video/c.m2v"
run_harness slice_parser_fuzz 4096 "$seeds/video"

# Video import: elementary streams, a stream cut inside a picture, an AVI-wrapped one and stills.
mkdir -p "$seeds/import"
cp "$seeds/video/a.m2v" "$seeds/video/b.m1v" "$seeds/import/"
picture -c:v mpeg2video -f avi "$seeds/import/d.avi"
head -c 3000 "$seeds/video/a.m2v" >"$seeds/import/cut.m2v"
ffmpeg -v error -nostdin -y -threads 1 -f lavfi -i "testsrc=size=176x144:rate=25" -frames:v 1 \
  -threads 1 -c:v mpeg2video -g 1 "$seeds/import/still.m2v"
run_harness mpeg_video_fuzz 65536 "$seeds/import"

# The engine's own writers: DVD-Audio information files, subpicture units, and the session and
# stream files of a session that imports a video and two audio streams (the video's stream file
# also with its header data file, in the session harness's third form).
"$build/tests/fuzz/fuzz_seeds" "$seeds/own" "$seeds/video/a.m2v" "$seeds/audio/a.mp2" \
  "$seeds/audio/stereo.ac3"

# Script text: the session and stream files, and a document of every value form.
mkdir -p "$seeds/script"
cp "$seeds/own/script/"* "$seeds/script/"
printf '%s\n' 'Doc = { Name = "a \"b\""; Count = 3; Rate = 29.97; Big = 123456789012;' \
  '  List = [ 1, 2, 3 ]; Trees = [ { A = 1; }, { B = "x"; } ]; Empty = { }; Flag = true; }' \
  >"$seeds/script/values.txt"
run_harness script_text_fuzz 16384 "$seeds/script"
run_harness session_files_fuzz 16384 "$seeds/own/sessions"

# Information files: a video manager and title set made by dvdauthor, and DVD-Audio files.
mkdir -p "$seeds/dvd" "$seeds/ifo"
ffmpeg -v error -nostdin -y -threads 1 -f lavfi -i color=black:s=352x240:r=30000/1001 \
  -f lavfi -i "sine=frequency=440" -t 0.5 -target ntsc-dvd -threads 1 "$seeds/dvd/clip.mpg"
clip="$seeds/dvd/clip.mpg"
cat >"$seeds/dvd/project.xml" <<EOF
<dvdauthor dest="$seeds/dvd/DVD"><vmgm><menus><pgc><vob file="$clip"/></pgc></menus></vmgm>
<titleset><menus><pgc><vob file="$clip"/></pgc></menus><titles>
<pgc><vob file="$clip" chapters="0,0.2"/></pgc><pgc><vob file="$clip"/></pgc>
</titles></titleset></dvdauthor>
EOF
VIDEO_FORMAT=NTSC dvdauthor -x "$seeds/dvd/project.xml" >/dev/null 2>&1
cp "$seeds/dvd/DVD/VIDEO_TS/VIDEO_TS.IFO" "$seeds/dvd/DVD/VIDEO_TS/VTS_01_0.IFO" "$seeds/ifo/"
cp "$seeds/own/ifo/"* "$seeds/ifo/"
run_harness ifo_records_fuzz 32768 "$seeds/ifo"

# UDF: every sector of an empty DVD volume that mkudffs formats which holds a descriptor.
mkdir -p "$seeds/udf"
truncate -s $((4096 * 2048)) "$seeds/dvd/volume.udf"
mkudffs --media-type=dvd --udfrev=0x0102 --label=LUMORA "$seeds/dvd/volume.udf" >/dev/null
python3 - "$seeds/dvd/volume.udf" "$seeds/udf" <<'EOF'
import sys
image = open(sys.argv[1], 'rb').read()
for sector in range(len(image) // 2048):
    block = image[sector * 2048:(sector + 1) * 2048]
    if any(block):
        open(f'{sys.argv[2]}/sector_{sector}', 'wb').write(block)
EOF
run_harness udf_descriptors_fuzz 8192 "$seeds/udf"

# RIFF: an AVI of MPEG-2 video and WAV files of plain and extensible PCM.
mkdir -p "$seeds/riff"
cp "$seeds/import/d.avi" "$seeds/riff/"
sound -ac 2 -ar 48000 -c:a pcm_s16le -t 0.05 "$seeds/riff/a.wav"
sound -ac 6 -ar 48000 -c:a pcm_s24le -t 0.02 "$seeds/riff/surround.wav"
run_harness riff_readers_fuzz 65536 "$seeds/riff"

# Subpicture data: coded units, colour and contrast changes, and display-control scripts.
mkdir -p "$seeds/subpicture"
cp "$seeds/own/subpicture/"* "$seeds/subpicture/"
printf '\001\007\000\020\000\002\020\012\000\000\022\064\126\170\017\377\377\377' \
  >"$seeds/subpicture/colour_change"
printf '\002\000\144CMD_START 0\nSET_COLOR (1, 2, 3, 4) SET_CONTR (15, 15, 15, 0)\n%s\n%s\n' \
  'SET_DAREA (0, 719, 0, 479) SET_DSPXA (4, 1000) STA_DSP CMD_END' \
  'CMD_START 50 CHG_COLCON (<2, 0, 10> [{0, 1, 2, 3, 4, 5, 6, 7, 8}], <0, 0, 0>) STP_DSP CMD_END' \
  >"$seeds/subpicture/script"
run_harness subpicture_fuzz 8192 "$seeds/subpicture"

# MLP: the start of streams of two and six channels.
mkdir -p "$seeds/mlp"
sound -ac 2 -ar 48000 -c:a mlp -strict -2 -f mlp "$seeds/dvd/stereo.mlp"
sound -ac 6 -ar 96000 -c:a mlp -strict -2 -f mlp "$seeds/dvd/surround.mlp"
head -c 256 "$seeds/dvd/stereo.mlp" >"$seeds/mlp/stereo"
head -c 256 "$seeds/dvd/surround.mlp" >"$seeds/mlp/surround"
run_harness mlp_head_fuzz 256 "$seeds/mlp"

# Movie audio through FFmpeg: short tracks in the containers movies come in.
mkdir -p "$seeds/movie"
sound -ac 2 -ar 44100 -c:a aac -b:a 64k -t 0.1 "$seeds/movie/a.m4a"
sound -ac 1 -ar 22050 -c:a pcm_s16le -t 0.1 -f mov "$seeds/movie/b.mov"
sound -ac 2 -ar 48000 -c:a mp2 -t 0.1 "$seeds/movie/c.mp2"
sound -ac 2 -ar 48000 -c:a pcm_s16le -t 0.05 "$seeds/movie/d.wav"
run_harness movie_audio_fuzz 65536 "$seeds/movie"
while [ $running -gt 0 ]; do wait_for_one; done
