#!/usr/bin/env bash
# What the spectrum window costs: the program with the demo signal under a private X server,
# its CPU time (and the X server's) measured with the window closed and open at 1000x600
# (times SCALE in screen pixels),
# alternating, so a load that comes and goes on a shared machine hits both alike.
# Screenshots of the open window land in the given directory.
# Usage: spektrumlast.sh PROGRAM [SECONDS_PER_ROUND] [ROUNDS] [SHOT_DIR] [SCALE]
set -euo pipefail
prog=$(readlink -f "$1")
sek=${2:-20}
runden=${3:-2}
shots=$(readlink -m "${4:-spektrumlast}")
skala=${5:-1}
mkdir -p "$shots"
# 1000x600 in the window's own units: screen pixels at the scale factor.
breite=$(awk -v s="$skala" 'BEGIN { printf "%d", 1000 * s }')
hoehe=$(awk -v s="$skala" 'BEGIN { printf "%d", 600 * s }')

work=$(mktemp -d /tmp/ohrwald-last.XXXXXX)
xpid="" ppid=""
aufraeumen() {
    [ -n "$ppid" ] && kill -KILL "$ppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null || true
    [ -n "$xpid" ] && wait "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap aufraeumen EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Room for the window at scale 2.
xvfb_bildschirm=2400x1600x24
source "$(dirname "${BASH_SOURCE[0]}")/../tests/oberflaeche/panel/xvfb_umgebung.sh"
export QT_SCALE_FACTOR="$skala"
# Settings of its own, from the defaults: the user's (a window saved open, say) stay out of it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"
mkdir "$work/run" && cd "$work/run"

"$prog" --demo >"$work/ohrwald.log" 2>&1 &
ppid=$!
panel=""
finden() { panel=$(xdotool search --name '^Ohrwald$' 2>/dev/null | head -n1); [ -n "$panel" ]; }
warten 30 finden || fail "no panel"
sleep 3

# CPU time in clock ticks of a process so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# Percent of one core a process used over the next $sek seconds (CPU time over wall time).
messen() {
    local p0 x0 t0 p1 x1 t1
    p0=$(ticks "$ppid"); x0=$(ticks "$xpid"); t0=$(date +%s.%N)
    sleep "$sek"
    p1=$(ticks "$ppid"); x1=$(ticks "$xpid"); t1=$(date +%s.%N)
    awk -v a="$p0" -v b="$p1" -v c="$x0" -v d="$x1" -v s="$t0" -v e="$t1" -v hz="$hz" \
        'BEGIN { printf "%.2f %.2f\n", (b - a) / hz / (e - s) * 100, (d - c) / hz / (e - s) * 100 }'
}

spektrum=""
offen() { spektrum=$(xdotool search --onlyvisible --name '^Spektrum$' 2>/dev/null | tail -n1); [ -n "$spektrum" ]; }
# No window manager: the panel takes the keyboard focus by hand, then S goes to it.
taste() { xdotool windowfocus --sync "$panel" 2>/dev/null || true; xdotool key s; }
echo "round  closed:ohrwald%  closed:Xvfb%  open:ohrwald%  open:Xvfb%"
for ((r = 1; r <= runden; ++r)); do
    zu=$(messen)
    spektrum=""
    taste
    # Under load the panel may not take the key at once: ask again, a few times.
    for ((v = 0; v < 5; ++v)); do
        [ -n "$spektrum" ] && break
        warten 6 offen || taste
    done
    [ -n "$spektrum" ] || fail "key S opened no window named Spektrum"
    sleep 1
    xdotool windowsize --sync "$spektrum" "$breite" "$hoehe" 2>/dev/null || xdotool windowsize "$spektrum" "$breite" "$hoehe" || true
    sleep 2
    auf=$(messen)
    import -window "$spektrum" "$shots/spektrum-demo-$r.png" 2>/dev/null || true
    taste
    sleep 1
    echo "$r      ${zu% *}             ${zu#* }          ${auf% *}           ${auf#* }"
done
kill -TERM "$ppid"
warten 30 bash -c "! kill -0 $ppid 2>/dev/null" || true
ppid=""
