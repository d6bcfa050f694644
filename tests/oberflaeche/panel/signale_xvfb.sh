#!/usr/bin/env bash
# Signals at every stage of the panel's life, under a private X server: at the first moment
# they are caught, while running, during the closing sequence, as SIGHUP and SIGINT, and
# with a save that fails (after a signal, and with its message box open after "Aus").
# Each case: how the program ends, within what time, and whether config.dat was written.
# Usage: signale_xvfb.sh PROGRAM
set -euo pipefail
prog=$(readlink -f "$1")

work=$(mktemp -d /tmp/ohrwald-signale.XXXXXX)
xpid="" ppid=""
aufraeumen() {
    [ -n "$ppid" ] && kill -KILL "$ppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null || true
    [ -n "$xpid" ] && wait "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap aufraeumen EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/log" ] && sed 's/^/  | /' "$work/log" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_umgebung.sh"
export XDG_CONFIG_HOME="$work/xdg"

# Whether the program catches signal number $1 (its bit in SigCgt).
faengt() {
    local maske
    maske=$(awk '/^SigCgt:/ {print $2}' "/proc/$ppid/status" 2>/dev/null) || return 1
    [ -n "$maske" ] && (( (16#$maske >> ($1 - 1)) & 1 ))
}
fenster() { xdotool search --onlyvisible --name '^Ohrwald$' >/dev/null 2>&1; }
laeuft() { kill -0 "$ppid" 2>/dev/null && ! grep -q zombie <(ps -o stat= -p "$ppid" | sed 's/Z.*/zombie/'); }
ende() { ! laeuft; }

# fall NAME SAVE STAGE SIGNAL EXPECT_RC EXPECT_SAVED
#   SAVE: ok | fails (the record's name is a link to nothing, which no save follows)
#   STAGE: start (as soon as the signal is caught) | running (window shown) | closing (a second
#          signal 0.4 s into the closing sequence) | box ("Aus" clicked, the error's message box
#          open for a second, then the signal)
fall() {
    local name=$1 save=$2 stage=$3 sig=$4 erwartet=$5 gespeichert=$6
    local run="$work/run-$name" num
    num=$(kill -l "$sig")
    mkdir "$run"
    [ "$save" = fails ] && ln -s "$run/nichts" "$run/config.dat"
    (cd "$run" && exec "$prog" --config-dir "$run" >"$work/log" 2>&1) &
    ppid=$!
    case $stage in
    start)
        # Polled closely: the signal comes within milliseconds of being caught.
        local frist=$((SECONDS + 10))
        until faengt "$num"; do
            ((SECONDS < frist)) || fail "$name: $sig never caught"
            sleep 0.002
        done
        kill -"$sig" "$ppid" ;;
    running)
        warten 30 fenster || fail "$name: no window"
        sleep 0.5
        kill -"$sig" "$ppid" ;;
    closing)
        warten 30 fenster || fail "$name: no window"
        sleep 0.5
        kill -"$sig" "$ppid"
        sleep 0.4
        kill -"$sig" "$ppid" ;;
    box)
        warten 30 fenster || fail "$name: no window"
        sleep 1
        local id x y
        id=$(xdotool search --onlyvisible --name '^Ohrwald$' | head -n1)
        eval "$(xdotool getwindowgeometry --shell "$id")"
        xdotool mousemove $((X + 430)) $((Y + 156)) click 1
        # The closing sequence takes 1.6 s; then the save fails and its message box waits.
        sleep 3
        laeuft || fail "$name: ended without waiting for the message box"
        kill -"$sig" "$ppid" ;;
    esac
    warten 15 ende || fail "$name: still running 15 s after $sig"
    local rc=0
    wait "$ppid" || rc=$?
    ppid=""
    [ "$rc" = "$erwartet" ] || fail "$name: exit status $rc, expected $erwartet"
    if [ "$gespeichert" = ja ]; then
        [ "$(stat -c %s "$run/config.dat" 2>/dev/null)" = 19644 ] || fail "$name: config.dat not saved"
    else
        [ ! -e "$run/config.dat" ] || fail "$name: config.dat written"
        grep -q "could not be saved" "$work/log" || fail "$name: the failed save is not on stderr"
    fi
    echo "ok: $name"
}

fall term-at-start        ok    start   TERM 0 ja
fall int-at-start         ok    start   INT  0 ja
fall hup-at-start         ok    start   HUP  0 ja
fall term-running         ok    running TERM 0 ja
fall hup-running          ok    running HUP  0 ja
fall int-running          ok    running INT  0 ja
fall term-twice-closing   ok    closing TERM 0 ja
fall failed-save-term     fails running TERM 1 nein
fall failed-save-twice    fails closing TERM 1 nein
fall failed-save-hup      fails running HUP  1 nein
fall box-then-term        fails box     TERM 1 nein
fall box-then-hup         fails box     HUP  1 nein
echo "signals: every stage ends the program, saved where it can be"
