#!/usr/bin/env bash
# Prints the speech measure (dB, higher is better) of every generated speech-in-noise file as a
# Markdown table: input, band-pass alone, existing noise reduction, speexdsp, and the new stages;
# then the noise reducer on the split material's tuned and held-out halves, as gains over the input.
# Usage: scripts/sprachtabelle.sh [folder to write every processed file into, for listening]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target sprachtabelle >/dev/null
if [ $# -gt 0 ]; then mkdir -p "$1"; fi
exec build/bench/sprachtabelle "$@"
