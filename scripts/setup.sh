#!/usr/bin/env bash
# Installs what Ohrwald needs on Debian 12, builds it, and then either starts it or runs
# every test.  Usage: scripts/setup.sh run | test | build
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-build}
case "$mode" in run|test|build) ;; *) echo "usage: $0 run|test|build" >&2; exit 2 ;; esac

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev libsdl2-dev libasound2-dev libasound2-plugins libsndfile1-dev libsoxr-dev
  xvfb xdotool x11-apps imagemagick pulseaudio pulseaudio-utils alsa-utils
  sox libsox-fmt-all espeak-ng fonts-dejavu-core
  libtomlplusplus-dev libspeexdsp-dev libfftw3-dev libzita-resampler-dev libsamplerate0-dev libpulse-dev
  libhamlib-dev libhamlib-utils
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  desktop-file-utils appstream man-db dpkg-dev file time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "$0: installing ${missing[*]} needs root or sudo" >&2; exit 1; }
    sudo=(sudo)
  fi
  # Through env: sudo drops the caller's environment, and with it a plain VAR=value prefix.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"

case "$mode" in
  build) ;;
  run) exec scripts/start.sh ;;
  test) exec scripts/test.sh ;;
esac
