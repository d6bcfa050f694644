#!/usr/bin/env bash
# The real program under a private X server, as a user meets it: started in an empty
# directory, the panel appears with the green LCD, clicks on the screen and volume spots and a
# drag by the title strip, keys and the wheel, SIGTERM, and "config.dat" holds what was changed.
# Usage: e2e_xvfb.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
prog=$(readlink -f "$1")
shots=$(readlink -m "$2")
mkdir -p "$shots"
rm -f "$shots"/*.png

work=$(mktemp -d /tmp/ohrwald-e2e.XXXXXX)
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
# A new user: no settings anywhere, so they go to the user's settings folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"
mkdir "$work/run" && cd "$work/run"

"$prog" >"$work/ohrwald.log" 2>&1 &
ppid=$!

fenster=""
finden() { fenster=$(xdotool search --name '^Ohrwald$' 2>/dev/null | head -n1); [ -n "$fenster" ]; }
warten 30 finden || fail "no window named Ohrwald"

# Window position on the screen (no window manager: the client area is the window).
lage() {
    eval "$(xdotool getwindowgeometry --shell "$fenster")"
    wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
}
lage
[ "$ww" = 540 ] && [ "$wh" = 184 ] || fail "window is ${ww}x${wh}, not 540x184"

# Hex colour (RRGGBB) of a screen pixel in the latest screenshot.
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6 | tr a-f A-F; }
# Number of colours in a w x h rectangle of it: farben X Y W H.
farben() { convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -format %k info:; }
bild() { import -window root "$work/shot.png" && cp "$work/shot.png" "$shots/$1.png"; }

# "LCDgrün": Windows colour 0x789068, red 0x68, green 0x90, blue 0x78. The start-up tick
# paints it and the frame of the input graph (left edge at x 40); clicks wait for both.
bereit() {
    bild start && [ "$(pixel $((wx + 300)) $((wy + 45)))" = 689078 ] &&
        [ "$(pixel $((wx + 40)) $((wy + 60)))" = 000000 ] && [ "$(pixel $((wx + 41)) $((wy + 60)))" = 689078 ]
}
warten 30 bereit || fail "LCD at (300,45) is $(pixel $((wx + 300)) $((wy + 45))), not 689078, or no graph frame"
[ "$(pixel $((wx + 390)) $((wy + 100)))" = 689078 ] || fail "LCD at (390,100) is not green"
[ "$(farben $((wx + 180)) $((wy + 60)) 20 65)" = 1 ] || fail "the time view has something between its graphs"

klick() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; sleep 0.3; }
klick 517 123      # screen: time view -> spectrum
klick 480 123      # volume down: 10 -> 9
klick 480 123      # 9 -> 8
klick 480 123      # 8 -> 7
klick 443 123      # volume up: 7 -> 8

# The spectrum view has a dB scale between the graphs, where the time view leaves the LCD
# plain: more than one colour in that strip means the screen changed.
spektrum() { bild spektrum && [ "$(farben $((wx + 180)) $((wy + 60)) 20 65)" -gt 1 ]; }
warten 30 spektrum || fail "the screen spot did not switch to the spectrum view"

# Drag by the title strip, left button alone.
xdotool mousemove $((wx + 430)) $((wy + 3)) mousedown 1
sleep 0.2
xdotool mousemove $((wx + 450)) $((wy + 13)); sleep 0.2
xdotool mousemove $((wx + 470)) $((wy + 33)); sleep 0.2
xdotool mouseup 1
sleep 0.3
alt_x=$wx alt_y=$wy
bewegt() { lage; [ "$wx" = $((alt_x + 40)) ] && [ "$wy" = $((alt_y + 30)) ]; }
warten 10 bewegt || fail "drag moved the window to $wx,$wy, expected $((alt_x + 40)),$((alt_y + 30))"
bild gezogen

# Keyboard and wheel on the panel act as its buttons: B the screen (spectrum -> level view),
# minus the volume (8 -> 7), a wheel notch down (7 -> 6), M the settings dialog.
lage
xdotool windowfocus --sync "$fenster" 2>/dev/null || xdotool windowfocus "$fenster"
sleep 0.3
xdotool key b; sleep 0.3
xdotool key minus; sleep 0.3
xdotool mousemove $((wx + 200)) $((wy + 90)) click 5; sleep 0.3
pegelschirm() { bild tasten && [ "$(farben $((wx + 180)) $((wy + 60)) 20 65)" = 1 ]; }
warten 30 pegelschirm || fail "key B did not leave the spectrum view"
xdotool windowfocus "$fenster" 2>/dev/null || true
xdotool key m
dialog() { xdotool search --name '^Filtereinstellungen$' >/dev/null 2>&1; }
warten 30 dialog || fail "key M did not open the settings dialog"
sleep 0.5
bild einstellungen

kill -TERM "$ppid"
ende() { ! kill -0 "$ppid" 2>/dev/null; }
# The closing sequence takes 1.6 s; the farewell picture shows meanwhile.
sleep 0.6
bild abschied || true
warten 30 ende || fail "program still running 30 s after SIGTERM"
rc=0
wait "$ppid" || rc=$?
ppid=""
[ "$rc" = 0 ] || fail "program exited with $rc"

f="$XDG_CONFIG_HOME/ohrwald/config.dat"
[ -f "$f" ] || fail "no config.dat written in $XDG_CONFIG_HOME/ohrwald"
[ -e config.dat ] && fail "config.dat written in the current folder, not the settings folder"
[ "$(stat -c %s "$f")" = 19644 ] || fail "config.dat is $(stat -c %s "$f") bytes"
feld() { od -An -t d4 -j "$1" -N 4 "$f" | tr -d ' '; }
[ "$(feld 528)" = 2 ] || fail "anzeigemodus is $(feld 528), expected 2"
[ "$(feld 556)" = 4 ] || fail "digaus (slider position) is $(feld 556), expected 4 for step 6"
[ "$(feld 0)" = $((alt_x + 40)) ] && [ "$(feld 4)" = $((alt_y + 30)) ] ||
    fail "window position saved as $(feld 0),$(feld 4)"
echo "e2e: panel shown, spots, keys, wheel and drag worked, config.dat saved after SIGTERM"
