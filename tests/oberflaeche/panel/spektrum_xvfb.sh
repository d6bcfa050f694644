#!/usr/bin/env bash
# The spectrum window's state across real restarts of the program under a private X server:
# opened with key S, moved, resized, its waterfall source and range changed by keyboard, the
# program ended by SIGTERM; "ohrwald.toml" then holds it all and the next start reopens the
# window just so. Closed, it stays closed; a geometry off every screen opens it on the screen.
# Usage: spektrum_xvfb.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
prog=$(readlink -f "$1")
shots=$(readlink -m "$2")
mkdir -p "$shots"

work=$(mktemp -d /tmp/ohrwald-spektrum.XXXXXX)
xpid="" ppid=""
aufraeumen() {
    [ -n "$ppid" ] && kill -KILL "$ppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null || true
    [ -n "$xpid" ] && wait "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap aufraeumen EXIT
# The program's own output goes with a failure: the work folder, and the log, go at the exit.
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/ohrwald.log" ] && sed 's/^/  | /' "$work/ohrwald.log" >&2
    [ -f "$datei" ] && cat "$datei" >&2
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_umgebung.sh"
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"
datei="$XDG_CONFIG_HOME/ohrwald/ohrwald.toml"
mkdir "$work/run" && cd "$work/run"

panel="" spektrum=""
starten() {
    "$prog" >>"$work/ohrwald.log" 2>&1 &
    ppid=$!
    finden() { panel=$(xdotool search --name '^Ohrwald$' 2>/dev/null | head -n1); [ -n "$panel" ]; }
    warten 30 finden || fail "no panel"
}
beenden() {
    kill -TERM "$ppid"
    ende() { ! kill -0 "$ppid" 2>/dev/null; }
    warten 30 ende || fail "program still running 30 s after SIGTERM"
    local rc=0
    wait "$ppid" || rc=$?
    ppid=""
    [ "$rc" = 0 ] || { cat "$work/ohrwald.log" >&2; fail "program exited with $rc"; }
}
offen() { spektrum=$(xdotool search --onlyvisible --name '^Spektrum$' 2>/dev/null | tail -n1); [ -n "$spektrum" ]; }
# No window manager: the panel takes the keyboard focus by hand; asked again under load.
taste_s() {
    local soll=$1
    for ((v = 0; v < 3; ++v)); do
        xdotool windowfocus --sync "$panel" 2>/dev/null || true
        xdotool key s
        if [ "$soll" = auf ]; then warten 15 offen && return 0
        else warten 15 bash -c "! xdotool search --onlyvisible --name '^Spektrum\$' >/dev/null 2>&1" && return 0
        fi
    done
    return 1
}
geometrie() {
    eval "$(xdotool getwindowgeometry --shell "$spektrum")"
    echo "$X,$Y,$WIDTH,$HEIGHT"
}
wert() { grep -E "^$1 = " "$datei" | head -n1 | sed -E "s/^$1 = //; s/^'(.*)'\$/\\1/"; }

# 1. Opened, placed, source and range changed by keyboard, ended.
starten
taste_s auf || fail "key S opened no window named Spektrum"
xdotool windowsize --sync "$spektrum" 700 450 2>/dev/null || xdotool windowsize "$spektrum" 700 450
xdotool windowmove --sync "$spektrum" 50 100 2>/dev/null || xdotool windowmove "$spektrum" 50 100
gesetzt() { [ "$(geometrie)" = "50,100,700,450" ]; }
warten 10 gesetzt || fail "window at $(geometrie), not 50,100,700,450"
# Focus starts in the source list: Down picks "Eingang"; Tab to the lower limit, typed anew.
xdotool windowfocus --sync "$spektrum" 2>/dev/null || true
sleep 0.5
xdotool key Down; sleep 0.3
xdotool key Tab ctrl+a; xdotool type -- "-95"; xdotool key Tab; sleep 0.3
xdotool key ctrl+a; xdotool type -- "-25"; xdotool key Tab; sleep 0.5
import -window "$spektrum" "$shots/spektrum-gesetzt.png" 2>/dev/null || true
beenden
[ -f "$datei" ] || fail "no ohrwald.toml in the settings folder"
grep -q '^\[spektrum\]' "$datei" || fail "no [spektrum] table"
[ "$(wert spektrumoffen)" = true ] || fail "spektrumoffen is '$(wert spektrumoffen)'"
[ "$(wert spektrumlage)" = "50,100,700,450" ] || fail "spektrumlage is '$(wert spektrumlage)'"
[ "$(wert spektrumquelle)" = eingang ] || fail "spektrumquelle is '$(wert spektrumquelle)'"
[ "$(wert spektrumunten)" = -95 ] || fail "spektrumunten is '$(wert spektrumunten)'"
[ "$(wert spektrumoben)" = -25 ] || fail "spektrumoben is '$(wert spektrumoben)'"

# 2. Reopened by itself where it was; closed with key S and ended.
starten
warten 30 offen || fail "the window was open at the end but not reopened"
warten 10 gesetzt || fail "reopened at $(geometrie), not 50,100,700,450"
import -window "$spektrum" "$shots/spektrum-wieder.png" 2>/dev/null || true
taste_s zu || fail "key S did not close the window"
beenden
[ "$(wert spektrumoffen)" = false ] || fail "closed, but spektrumoffen is '$(wert spektrumoffen)'"
[ "$(wert spektrumquelle)" = eingang ] || fail "spektrumquelle is '$(wert spektrumquelle)' after the second run"

# 3. Closed stays closed.
starten
sleep 4
offen && fail "closed at the end, yet open at the next start"
beenden

# 4. A geometry off every screen: open at the start, and on the screen.
sed -i -E "s/^spektrumlage = .*/spektrumlage = '-9000,-9000,700,450'/; s/^spektrumoffen = .*/spektrumoffen = true/" "$datei"
starten
warten 30 offen || fail "not reopened from the edited file"
sichtbar() {
    eval "$(xdotool getwindowgeometry --shell "$spektrum")"
    ((X >= 0 && Y >= 0 && X + WIDTH <= 800 && Y + HEIGHT <= 600 && WIDTH == 700 && HEIGHT == 450))
}
warten 10 sichtbar || fail "a geometry off the screen opened it at $(geometrie)"
beenden
echo "spektrum e2e: state saved in ohrwald.toml, reopened alike, closed stays closed, off-screen geometry mended"
