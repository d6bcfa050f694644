#!/usr/bin/env bash
# The real program following hamlib's dummy rig (rigctld -m 1) under a private X server: the
# receiver's frequency and mode appear at the right end of the name line's row, CW recalls
# memory 3 on the name line, a hand press on memory 1 stays while the mode does, killing rigctld
# clears the receiver's line while the program runs on, and a restart of rigctld brings it back.
# Usage: funk_xvfb.sh PROGRAM FILE_TOOL SCREENSHOT_DIR
set -euo pipefail
prog=$(readlink -f "$1")
werkzeug=$(readlink -f "$2")
shots=$(readlink -m "$3")
mkdir -p "$shots"
rm -f "$shots"/*.png

work=$(mktemp -d /tmp/ohrwald-funk.XXXXXX)
xpid="" ppid="" rpid=""
aufraeumen() {
    [ -n "$ppid" ] && kill -KILL "$ppid" 2>/dev/null || true
    [ -n "$rpid" ] && kill -KILL "$rpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null || true
    [ -n "$xpid" ] && wait "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap aufraeumen EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/ohrwald.log" ] && sed 's/^/  | /' "$work/ohrwald.log" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_umgebung.sh"
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"

# rigctld on a free port below the range of outgoing connections (a client retrying a port in
# that range can connect to itself); it ends at once when the port is taken, so try until one holds.
rigstarten() {
    local p
    for p in ${port:-$(shuf -i 20000-31999 -n 20)}; do
        rigctld -m 1 -T 127.0.0.1 -t "$p" >/dev/null 2>&1 &
        rpid=$!
        if warten 5 rigctl -m 2 -r "127.0.0.1:$p" f >/dev/null 2>&1; then port=$p; return 0; fi
        kill -KILL "$rpid" 2>/dev/null || true
        rpid=""
    done
    return 1
}
rig() { rigctl -m 2 -r "127.0.0.1:$port" "$@" >/dev/null; }
rigstarten || fail "rigctld did not start"
rig F 14074000
rig M USB 2400

# Memories 1 (SSB, low-pass 2700 Hz) and 3 (CW, low-pass 1000 Hz); USB -> 1, CW -> 3.
mkdir "$work/einst"
"$werkzeug" --config-dir "$work/einst" --write-config >/dev/null
"$werkzeug" --config-dir "$work/einst" --export-memories "$work/speicher.toml" >/dev/null
speicher() { # NUMBER NAME LOW-PASS: that memory's block with a low-pass switched on
    sed -i "/^\[speicher\.$1\]/,/^\$/{s/^name = .*/name = '$2'/; s/^tpaktiv = .*/tpaktiv = true/; s/^tpgrenzfrq = .*/tpgrenzfrq = $3/}" \
        "$work/speicher.toml"
}
speicher 1 SSB 2700
speicher 3 CW 1000
"$werkzeug" --config-dir "$work/einst" --import-memories "$work/speicher.toml" --set "rigctld=127.0.0.1:$port" \
    --write-config >/dev/null
printf '\n[funkgeraet.speicher]\nUSB = 1\nCW = 3\n' >>"$work/einst/ohrwald.toml"

mkdir "$work/run" && cd "$work/run"
"$prog" --config-dir "$work/einst" >"$work/ohrwald.log" 2>&1 &
ppid=$!

fenster=""
finden() { fenster=$(xdotool search --name '^Ohrwald$' 2>/dev/null | head -n1); [ -n "$fenster" ]; }
warten 30 finden || fail "no window named Ohrwald"
eval "$(xdotool getwindowgeometry --shell "$fenster")"
wx=$X wy=$Y

bild() { import -window root "$work/shot.png" && cp "$work/shot.png" "$shots/$1.png"; }
farben() { convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -format %k info:; }
# The name line (memory) and the receiver's line right of the loudspeaker, as pictures.
namenszeile() { convert "$work/shot.png" -crop "100x15+$((wx + 130))+$((wy + 25))" +repage "$work/$1.png"; }
gleich() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
funkzeile() { [ "$(farben $((wx + 343)) $((wy + 25)) 62 15)" -gt 1 ]; }
leer() { [ "$(farben $((wx + 306)) $((wy + 25)) 99 15)" = 1 ]; }

# USB: memory 1 on the name line, the receiver's line shows. The receiver's line may be drawn
# a moment before the recall redraws the name line: the picture is taken once it stands still.
usb() { bild usb && funkzeile && namenszeile usb && sleep 1 && bild usb2 && namenszeile usb2 && gleich usb usb2; }
warten 30 usb || fail "no receiver line right of the loudspeaker"

# CW: memory 3 and the new frequency.
rig M CW 500
rig F 7030000
cw() { bild cw && namenszeile cw && ! gleich usb cw; }
warten 10 cw || fail "CW did not change the name line"
convert "$work/shot.png" -crop "62x15+$((wx + 343))+$((wy + 25))" +repage "$work/funk_cw.png"

# A hand press on memory 1 stays while the mode does.
xdotool mousemove $((wx + 443)) $((wy + 50)) click 1
hand() { bild hand && namenszeile hand && gleich hand usb; }
warten 10 hand || fail "the hand press on memory 1 did not show"
sleep 2
bild hand2 && namenszeile hand2
gleich hand2 usb || fail "the receiver took memory 3 back though its mode did not change"

# rigctld gone: the line clears, the program runs on and says so once.
kill -KILL "$rpid"; wait "$rpid" 2>/dev/null || true; rpid=""
weg() { bild weg && leer; }
warten 20 weg || fail "the receiver's line stayed after rigctld was killed"
kill -0 "$ppid" || fail "the program ended with rigctld"
grep -q "rigctld 127.0.0.1:$port: connection lost" "$work/ohrwald.log" || fail "no line on stderr about the lost connection"

# Back (the dummy rig starts anew in FM, 145 MHz): the line returns.
rigstarten || fail "rigctld did not start again on port $port"
zurueck() { bild zurueck && funkzeile; }
warten 90 zurueck || fail "no reconnect after rigctld came back"

kill -TERM "$ppid"
rc=0
wait "$ppid" || rc=$?
ppid=""
[ "$rc" = 0 ] || fail "exit status $rc after SIGTERM"
grep -q '^CW = 3$' "$work/einst/ohrwald.toml" || fail "the mode table was not kept: $(cat "$work/einst/ohrwald.toml")"
[ "$(grep -c ': connected$' "$work/ohrwald.log")" = 2 ] || fail "expected two connections"
echo "funk: receiver line shown, CW recalled memory 3, hand press kept, rigctld killed and back"
