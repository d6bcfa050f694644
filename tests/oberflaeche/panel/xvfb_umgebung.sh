# Sourced by the panel's end-to-end scripts: a private X server and no sound server, in the
# scripts' $work folder; sets xpid (the server, to be ended by the caller) and DISPLAY.
# Needs fail() from the caller.

# Polls a command every 0.1 s until it succeeds or `secs` have passed.
warten() {
    local secs=$1; shift
    local ende=$((SECONDS + secs))
    until "$@"; do
        ((SECONDS < ende)) || return 1
        sleep 0.1
    done
}

# A display number of our own: the server picks a free one and tells it through fd 3. The
# screen is 800x600 unless the caller sets xvfb_bildschirm. -noreset: by default the server
# resets when its last client leaves, and a program starting in that moment finds no display
# (the scripts start one program after another).
Xvfb -displayfd 3 -screen 0 "${xvfb_bildschirm:-800x600x24}" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
warten 30 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# No sound device and no sound server is needed or started.
printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_CLIENTCONFIG="$work/client.conf" PULSE_SERVER="unix:$work/no-server"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
chmod 700 "$work"
