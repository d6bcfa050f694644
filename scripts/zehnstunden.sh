#!/usr/bin/env bash
# The long-recording case: ohrwald-process on hours of 48 kHz stereo, with the peak memory
# that /usr/bin/time -v reports. Streaming keeps it the same for any length (a few MB), where
# holding the whole recording took 1.56 GB for ten hours. Not part of the test run: it takes
# minutes and gigabytes of disk (ten hours: 6.9 GB in the temporary folder).
# Usage: scripts/zehnstunden.sh [HOURS [extra ohrwald-process options, e.g. --rate same]]
set -euo pipefail
cd "$(dirname "$0")/.."
stunden=${1:-10}
shift || true
tool=build/src/werkzeug/ohrwald-process
[ -x "$tool" ] || { echo "$0: build first (scripts/setup.sh build)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ohrwald-lang.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Two tones, one per channel, under a little noise: one second written over and over into a
# Sony Wave64 file (plain WAV ends at 4 GB). Writing it costs only disk time.
python3 - "$work/lang.w64" "$stunden" <<'PY'
import math, random, struct, sys
rate, kanaele = 48000, 2
sekunden = int(float(sys.argv[2]) * 3600)
random.seed(1)
sekunde = b"".join(struct.pack("<hh", int(6000 * math.sin(2 * math.pi * 700 * i / rate) + random.gauss(0, 300)),
                               int(6000 * math.sin(2 * math.pi * 1300 * i / rate) + random.gauss(0, 300)))
                   for i in range(rate))
daten = len(sekunde) * sekunden
riff = bytes.fromhex("726966662e91cf11a5d628db04c10000")
wave = bytes.fromhex("77617665f3acd3118cd100c04f8edb8a")
fmt = bytes.fromhex("666d7420f3acd3118cd100c04f8edb8a")
data = bytes.fromhex("64617461f3acd3118cd100c04f8edb8a")
fmtinhalt = struct.pack("<HHIIHH", 1, kanaele, rate, rate * kanaele * 2, kanaele * 2, 16)
kopf = wave + fmt + struct.pack("<Q", 24 + len(fmtinhalt)) + fmtinhalt + data + struct.pack("<Q", 24 + daten)
with open(sys.argv[1], "wb") as f:
    f.write(riff + struct.pack("<Q", 24 + len(kopf) + daten) + kopf)
    for _ in range(sekunden):
        f.write(sekunde)
PY
echo "input: $(du -h "$work/lang.w64" | cut -f1) Wave64, $stunden h at 48 kHz stereo"

/usr/bin/time -v "$tool" --quiet "$work/lang.w64" "$work/aus.flac" "$@" 2>"$work/time.log" || {
    cat "$work/time.log" >&2
    exit 1
}
grep -E "Maximum resident set size|Elapsed \(wall clock\)" "$work/time.log"
soxi -D "$work/aus.flac" | awk '{printf "output: %.0f s of sound\n", $1}'
