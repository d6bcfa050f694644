#!/usr/bin/env bash
# A/B as a listener uses it: the real program under a private X server, a file through its
# filters (a 1000 Hz low-pass on a 500 + 3000 Hz pair) and out through SDL's disk driver, the
# output recorded as the cycle gives it. Key A makes the output the input times the output
# gain, sample for sample, and A again brings the filtered sound back; keys E and K switch
# their stages (and their tags in the name line).
# Usage: umgehung_xvfb.sh PROGRAM TOOL SCREENSHOT_DIR
set -euo pipefail
prog=$(readlink -f "$1")
werkzeug=$(readlink -f "$2")
shots=$(readlink -m "$3")
mkdir -p "$shots"
rm -f "$shots"/*.png

work=$(mktemp -d /tmp/ohrwald-ab.XXXXXX)
xpid="" ppid=""
aufraeumen() {
    [ -n "$ppid" ] && kill -KILL "$ppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null || true
    [ -n "$xpid" ] && wait "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap aufraeumen EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/ohrwald.log" ] && sed 's/^/  | /' "$work/ohrwald.log" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_umgebung.sh"
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/aus.raw"

# 30 s of 500 + 3000 Hz at 11025 Hz, 16-bit mono, each tone at 4000: no clipping at gain 2.
python3 - "$work/ein.wav" <<'PY'
import math, struct, sys, wave
n = 30 * 11025
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(11025)
    w.writeframes(b"".join(struct.pack("<h", round(4000 * math.sin(2 * math.pi * 500 * i / 11025)
                                                + 4000 * math.sin(2 * math.pi * 3000 * i / 11025))) for i in range(n)))
PY
mkdir "$work/einst"
"$werkzeug" --config-dir "$work/einst" --set tpaktiv=1 --set tpgrenzfrq=1000 --write-config >/dev/null

mkdir "$work/run" && cd "$work/run"
"$prog" --config-dir "$work/einst" --input "$work/ein.wav" --record "$work/aus.wav" >"$work/ohrwald.log" 2>&1 &
ppid=$!

fenster=""
finden() { fenster=$(xdotool search --name '^Ohrwald$' 2>/dev/null | head -n1); [ -n "$fenster" ]; }
warten 30 finden || fail "no window named Ohrwald"
bild() { import -window root "$work/shot.png" && cp "$work/shot.png" "$shots/$1.png"; }

# Samples written so far; waits until `n` more than `ab` have been.
geschrieben() { echo $(($(stat -c %s "$work/aus.raw" 2>/dev/null || echo 0) / 2)); }
mehrals() { [ "$(geschrieben)" -gt "$1" ]; }
warten 30 mehrals $((3 * 11025)) || fail "no sound written"
taste() {
    xdotool windowfocus --sync "$fenster" 2>/dev/null || xdotool windowfocus "$fenster" 2>/dev/null || true
    xdotool key "$1"
}
taste a
an=$(geschrieben)
warten 30 mehrals $((an + 4 * 11025)) || fail "the sound stopped"
bild umgangen
taste a
aus=$(geschrieben)
warten 30 mehrals $((aus + 3 * 11025)) || fail "the sound stopped"
# Stage keys: their tags come and go (the name line, 130..240 x 25..40).
taste e
taste k
sleep 1
bild stufen
kill -TERM "$ppid"
wait "$ppid" 2>/dev/null || true
ppid=""

python3 - "$work/ein.wav" "$work/aus.wav" "$an" "$aus" <<'PY'
import math, struct, sys, wave
def lesen(pfad):
    with wave.open(pfad) as w:
        return struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes()))
ein, aus = lesen(sys.argv[1]), lesen(sys.argv[2])
an, ab = int(sys.argv[3]), int(sys.argv[4])
fs, block = 11025, 1024

def pegel(x, f):  # amplitude of f in x (Goertzel)
    k = 2 * math.cos(2 * math.pi * f / fs); s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + k * s1 - s2, s1
    return math.sqrt(max(s1 * s1 + s2 * s2 - k * s1 * s2, 0)) * 2 / len(x)

def db(a, b): return 20 * math.log10(max(a, 1e-9) / max(b, 1e-9))

# The bypassed stretch is found from the sound itself.
# Output = input x 2 there, sample for sample, wherever the input lines up.
doppelt = b"".join(struct.pack("<h", v) for v in ein + ein)
def gleich(start, n):  # output[start:start+n] is twice an input stretch
    stueck = aus[start:start + n]
    if any(v % 2 for v in stueck): return False
    stelle = doppelt.find(struct.pack("<%dh" % n, *(v // 2 for v in stueck)))
    return stelle >= 0 and stelle % 2 == 0

mitte = (an + ab) // 2
if not gleich(mitte, 2048):
    sys.exit("FAIL: in the middle of the bypass the output is not the input times the gain")
# Extent of the exact stretch, block by block.
anfang = mitte
while anfang - block >= 0 and gleich(anfang - block, block): anfang -= block
ende = mitte
while ende + 2 * block <= len(aus) and gleich(ende + block, block): ende += block
print("bypassed exactly: %.2f .. %.2f s (keys at %.2f and %.2f s of output written)"
      % (anfang / fs, (ende + block) / fs, an / fs, ab / fs))
# Near each key: the keys' positions are counted from the playback, which runs a little
# behind the recording.
spiel = fs // 2
if not (an - spiel <= anfang <= an + spiel): sys.exit("FAIL: the bypass began far from the key")
if not (ab - spiel <= ende + block <= ab + spiel): sys.exit("FAIL: the bypass ended far from the key")

def verhaeltnis(a, b):
    x = aus[a:b]; return db(pegel(x, 3000), pegel(x, 500))
vor = verhaeltnis(an - 2 * fs, an - fs)
mit = verhaeltnis(mitte - fs // 2, mitte + fs // 2)
nach = verhaeltnis(ab + 2 * fs, ab + 3 * fs)
print("3000 Hz against 500 Hz: before %.1f dB, bypassed %.1f dB, after %.1f dB" % (vor, mit, nach))
if vor > -30 or nach > -30: sys.exit("FAIL: the low-pass is not heard outside the bypass")
if abs(mit) > 1: sys.exit("FAIL: the bypass does not give the input's balance")
PY
grep -q "^entrauscher = true" "$work/einst/ohrwald.toml" || fail "key E did not switch the spectral noise reduction on"
grep -q "^austaster = true" "$work/einst/ohrwald.toml" || fail "key K did not switch the noise blanker on"
echo "OK"
