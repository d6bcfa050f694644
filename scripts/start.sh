#!/usr/bin/env bash
# Starts what has been built: the panel when it exists, otherwise the file tool on the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -x build/src/dsp/ohrwald ]; then
  exec build/src/dsp/ohrwald "$@"
fi
if [ -x build/src/tools/ohrwald-process ]; then
  mkdir -p out
  echo "The panel is not part of this build yet; running the file tool on the built-in demo reception."
  build/src/tools/ohrwald-process --demo --stats out/demo-processed.wav
  build/src/tools/ohrwald-process --demo --set digaus=9 --set bf1aktiv=0 --set hpaktiv=0 --set tpaktiv=0 \
    --set dynverstaktiv=0 --quiet out/demo-unprocessed.wav
  echo "Written: out/demo-processed.wav (whistle notched out by the locking band-stop, noise reduced)"
  echo "and out/demo-unprocessed.wav (the same reception untouched), 20 s each at 11025 Hz."
  echo "Listen with: play out/demo-unprocessed.wav out/demo-processed.wav"
  exit 0
fi
echo "Ohrwald is built; the panel is not part of this build yet. The tests show the signal path: scripts/test.sh"
