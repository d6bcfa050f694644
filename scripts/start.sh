#!/usr/bin/env bash
# Starts the panel. Without a desktop to show it on, runs the file tool on the built-in demo
# reception instead, so a newcomer still hears what the filters do.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/oberflaeche/panel/ohrwald "$@"
fi
mkdir -p out
echo "No desktop to show the panel on; running the file tool on the built-in demo reception."
build/src/werkzeug/ohrwald-process --demo --stats out/demo-processed.wav
build/src/werkzeug/ohrwald-process --demo --set digaus=9 --set bf1aktiv=0 --set hpaktiv=0 --set tpaktiv=0 \
  --set dynverstaktiv=0 --quiet out/demo-unprocessed.wav
echo "Written: out/demo-processed.wav (whistle notched out by the locking band-stop, noise reduced)"
echo "and out/demo-unprocessed.wav (the same reception untouched), 20 s each at 11025 Hz."
echo "Listen with: play out/demo-unprocessed.wav out/demo-processed.wav"
