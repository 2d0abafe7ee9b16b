#!/usr/bin/env bash
# Installs what building and testing the engine needs on a Debian machine.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libavformat-dev libavcodec-dev libavutil-dev
  libswresample-dev libdvdread-dev libdvdnav-dev ffmpeg sox udftools 7zip xorriso genisoimage
  dvdauthor mjpegtools clang-16 clang-format ccache mold imagemagick libxml2-utils lsdvd
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
