#!/usr/bin/env bash
# Makes the demo's media with ffmpeg, the same bytes on every machine: a 720x480 menu picture
# with two buttons on a row where "lumora author" puts them for two titles, its 8-bit highlight,
# two 4-second NTSC 4:3 clips and a 48 kHz stereo tone for each.
# Usage: scripts/demo_media.sh DIR
set -euo pipefail
media=${1:?usage: demo_media.sh DIR}
mkdir -p "$media"
ffmpeg=(ffmpeg -v error -nostdin -y -threads 1)
boxes="drawbox=x=40:y=360:w=312:h=60:t=fill:color=COLOR,drawbox=x=368:y=360:w=312:h=60:t=fill:color=COLOR"
"${ffmpeg[@]}" -f lavfi -i "color=c=0x1c2a48:size=720x480,${boxes//COLOR/0x4a6fa5}" \
  -frames:v 1 -pix_fmt bgr24 "$media/menu.bmp"
"${ffmpeg[@]}" -f lavfi -i "color=c=black:size=720x480,${boxes//COLOR/white}" \
  -frames:v 1 -pix_fmt pal8 "$media/highlight.bmp"
clip() {  # name, picture source, tone frequency
  "${ffmpeg[@]}" -f lavfi -i "$2=size=720x480:rate=30000/1001:duration=4" -c:v mpeg2video \
    -b:v 4M -maxrate 8M -bufsize 1835k -g 15 -bf 2 -flags +cgop -sc_threshold 1000000000 \
    -aspect 4:3 -f mpeg2video "$media/$1.m2v"
  # A stream ends with the sequence end code, which ffmpeg's raw output leaves out.
  printf '\x00\x00\x01\xb7' >>"$media/$1.m2v"
  "${ffmpeg[@]}" -f lavfi -i "sine=frequency=$3:sample_rate=48000:duration=4" -ac 2 \
    -c:a pcm_s16le "$media/$1.wav"
}
clip first testsrc 440
clip second smptebars 660
