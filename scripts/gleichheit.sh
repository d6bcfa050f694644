#!/usr/bin/env bash
# Does a faster build still give the same 16-bit output? Runs two builds of the file tool over
# the same material in several set-ups and counts the samples that differ, and by how much.
#   scripts/gleichheit.sh REFERENCE [CANDIDATE [MINUTES]]
# REFERENCE and CANDIDATE are ohrwald-process binaries (CANDIDATE defaults to this tree's
# build). The material, MINUTES long each (default 20): white noise; speech in noise; speech
# with stretches of digital silence (where the lock-on runs free); the built-in demo.
set -euo pipefail
cd "$(dirname "$0")/.."
ref=${1:?usage: gleichheit.sh REFERENCE [CANDIDATE [MINUTES]]}
neu=${2:-build/src/werkzeug/ohrwald-process}
minuten=${3:-20}
sekunden=$((minuten * 60))
dir=$(mktemp -d /tmp/ohrwald-gleich.XXXXXX)
trap 'rm -rf "$dir"' EXIT

source scripts/material.sh
material "$dir" "$sekunden"
"$ref" -q --demo "$dir/demo.wav"

# Set-ups: every stage of the original chain (alle, from material.sh); the typical SSB
# listening; everything with the newer stages; the lock-ons alone on wide band filters.
typisch="hpaktiv=1 tpaktiv=1 hpgrenzfrq=300 tpgrenzfrq=2700 hpordnung=2 tpordnung=2 bf1aktiv=1 bf1sperre=1
 bf1einrasten=1 bf1mittefrq=1500 bf1breite=0.03 dynverstaktiv=1 rauschpegel=-30 digaus=9"
zusatz="$alle austaster=1 autonotch=1 entrauscher=1 agc=1"
rasten="bf1aktiv=1 bf2aktiv=1 bf1einrasten=1 bf2einrasten=1 bf1mittefrq=800 bf2mittefrq=2000 bf1breite=0.2
 bf2breite=0.2 digaus=9"

gesamt=0
for material in rauschen spracheimrauschen sprache demo; do
  for name in alle typisch zusatz rasten; do
    setze=()
    for s in ${!name}; do setze+=(--set "$s"); done
    for bin in ref neu; do
      "${!bin}" -q --config-dir "$dir" "${setze[@]}" "$dir/$material.wav" "$dir/aus-$bin.raw.wav"
      sox -q "$dir/aus-$bin.raw.wav" -t raw "$dir/aus-$bin.raw"
    done
    zeile=$(python3 - "$dir/aus-ref.raw" "$dir/aus-neu.raw" <<'PY'
import sys
from array import array
a, b = array('h'), array('h')
a.frombytes(open(sys.argv[1], 'rb').read())
b.frombytes(open(sys.argv[2], 'rb').read())
n = min(len(a), len(b))
d = [abs(x - y) for x, y in zip(a, b) if x != y]
print(n, len(d), max(d) if d else 0, len(a) - len(b))
PY
)
    read -r n anders groesste laengendiff <<<"$zeile"
    printf '%-18s %-9s %10d samples  %8d differ  largest %5d  length difference %d\n' \
      "$material" "$name" "$n" "$anders" "$groesste" "$laengendiff"
    gesamt=$((gesamt + anders + (laengendiff != 0)))
  done
done
[ "$gesamt" -eq 0 ] && echo "gleichheit: identical" || { echo "gleichheit: outputs differ"; exit 1; }
