#!/usr/bin/env bash
# Where the program keeps its settings, as a user meets it: started and ended by SIGTERM in a
# fresh folder (the user's settings folder is made and used), beside a config.dat (used and
# saved there) and with --config-dir (wins over both); the file tool reads the same file.
# Usage: einstellungsordner_test.sh PROGRAM FILE_TOOL
set -euo pipefail
prog=$(readlink -f "$1")
tool=$(readlink -f "$2")
work=$(mktemp -d /tmp/ohrwald-ordner.XXXXXX)
ppid=""
trap '[ -n "$ppid" ] && kill -KILL "$ppid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_CLIENTCONFIG="$work/client.conf" PULSE_SERVER="unix:$work/no-server"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"
chmod 700 "$work"

# Starts the program in folder $1 with the rest as arguments, lets it run, ends it by SIGTERM.
laufen() {
  local ordner=$1; shift
  mkdir -p "$ordner"
  (cd "$ordner" && exec "$prog" --demo "$@") >"$work/log" 2>&1 &
  ppid=$!
  sleep 3
  kill -TERM "$ppid"
  for _ in $(seq 100); do kill -0 "$ppid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$ppid" 2>/dev/null && fail "program did not end after SIGTERM"
  wait "$ppid" || { cat "$work/log" >&2; fail "program exited with $?"; }
  ppid=""
}
gross() { [ -f "$1" ] && [ "$(stat -c %s "$1")" = 19644 ]; }

# 1. A fresh folder: the user's settings folder, private, made at the save.
laufen "$work/leer"
gross "$XDG_CONFIG_HOME/ohrwald/config.dat" || fail "not saved in \$XDG_CONFIG_HOME/ohrwald"
[ "$(stat -c %a "$XDG_CONFIG_HOME/ohrwald")" = 700 ] || fail "settings folder is not private"
[ -e "$work/leer/config.dat" ] && fail "saved in the current folder too"

# 2. Beside a config.dat: that one is used and saved, the user's folder left alone.
mkdir -p "$work/hier"
cp "$XDG_CONFIG_HOME/ohrwald/config.dat" "$work/hier/config.dat"
touch -d '2000-01-01' "$XDG_CONFIG_HOME/ohrwald/config.dat" "$work/hier/config.dat"
laufen "$work/hier"
[ "$work/hier/config.dat" -nt "$XDG_CONFIG_HOME/ohrwald/config.dat" ] || fail "config.dat here was not saved"
[ "$(stat -c %Y "$XDG_CONFIG_HOME/ohrwald/config.dat")" = "$(date -d 2000-01-01 +%s)" ] ||
  fail "the user's settings folder was written although config.dat is here"

# 3. --config-dir wins over both, and is made when missing.
touch -d '2000-01-01' "$work/hier/config.dat"
laufen "$work/hier" --config-dir "$work/eigen/ordner"
gross "$work/eigen/ordner/config.dat" || fail "not saved in the --config-dir folder"
[ "$(stat -c %Y "$work/hier/config.dat")" = "$(date -d 2000-01-01 +%s)" ] ||
  fail "config.dat in the current folder was written although --config-dir was given"

# The file tool reads what the program saved, in each case.
for fall in "$work/leer:" "$work/hier:" "$work/hier:--config-dir=$work/eigen/ordner"; do
  ordner=${fall%%:*} extra=${fall#*:}
  datei="$XDG_CONFIG_HOME/ohrwald/config.dat"
  [ "$ordner" = "$work/hier" ] && datei="$work/hier/config.dat"
  [ -n "$extra" ] && datei="$work/eigen/ordner/config.dat"
  a=$(cd "$ordner" && "$tool" --list-settings $extra)
  b=$(cd "$ordner" && "$tool" --list-settings --config "$datei")
  [ "$a" = "$b" ] || fail "the file tool in $ordner ($extra) does not read $datei"
done
echo "settings folder: fresh, beside config.dat and --config-dir all as expected"
