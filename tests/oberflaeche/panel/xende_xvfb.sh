#!/usr/bin/env bash
# The X server goes away under the running program (a session ends, a remote display drops):
# the program ends without a crash and its settings are saved.
# Usage: xende_xvfb.sh PROGRAM
set -euo pipefail
prog=$(readlink -f "$1")

work=$(mktemp -d /tmp/ohrwald-xende.XXXXXX)
xpid="" ppid=""
aufraeumen() {
    [ -n "$ppid" ] && kill -KILL "$ppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap aufraeumen EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/log" ] && sed 's/^/  | /' "$work/log" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_umgebung.sh"
export XDG_CONFIG_HOME="$work/xdg"
fenster() { xdotool search --onlyvisible --name '^Ohrwald$' >/dev/null 2>&1; }

mkdir "$work/run"
"$prog" --config-dir "$work/run" >"$work/log" 2>&1 &
ppid=$!
warten 30 fenster || fail "no window"
sleep 0.5
kill -TERM "$xpid"
wait "$xpid" 2>/dev/null || true
xpid=""
rc=0
for _ in $(seq 100); do kill -0 "$ppid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$ppid" 2>/dev/null && fail "still running 10 s after the X server went away"
wait "$ppid" || rc=$?
ppid=""
((rc < 128)) || fail "ended by signal $((rc - 128))"
[ -s "$work/run/config.dat" ] || fail "config.dat not saved"
[ -s "$work/run/ohrwald.toml" ] || fail "ohrwald.toml not saved"
echo "ended with status $rc, settings saved"
