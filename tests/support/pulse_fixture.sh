#!/usr/bin/env bash
# A private PulseAudio daemon for tests: works as root and without a desktop session.
#   pulse_fixture.sh start DIR   starts it with its socket at DIR/native
#   pulse_fixture.sh stop DIR    ends the daemon started for DIR
# Clients reach it with PULSE_SERVER=unix:DIR/native. Two null sinks at 40000 Hz: a null sink
# advances its time by each piece it renders, rounded down to a whole microsecond, so at 44100 Hz
# it runs fast by what its streams' piece sizes make of that (hundreds of ppm with small pieces);
# at 40000 Hz a frame is exactly 25 us and the sink keeps to the system clock:
#   ohrwald_rx  stands for the receiver: a tone played into it reaches the default source,
#               its monitor "ohrwald_rx.monitor";
#   ohrwald_out the default sink, the program's playback; record it from "ohrwald_out.monitor".
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?directory}
export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config"
export PULSE_RUNTIME_PATH="$dir/run/pulse" PULSE_STATE_PATH="$dir/state"
export PULSE_SERVER="unix:$dir/native"

stop() {
  if [ -f "$dir/daemon.pid" ]; then
    pid=$(cat "$dir/daemon.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    fi
    rm -f "$dir/daemon.pid"
  fi
}

case "$cmd" in
  start)
    stop
    rm -rf "$dir"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
    chmod 700 "$XDG_RUNTIME_DIR"
    # No default script, no autospawn, no idle exit; only what the tests need.
    setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
      --log-target=file:"$dir/daemon.log" --log-level=notice \
      -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      -L "module-null-sink sink_name=ohrwald_rx rate=40000 sink_properties=device.description=Receiver" \
      -L "module-null-sink sink_name=ohrwald_out rate=40000 sink_properties=device.description=Speaker" \
      </dev/null >>"$dir/daemon.log" 2>&1 &
    echo $! >"$dir/daemon.pid"
    for _ in $(seq 100); do
      if pactl info >/dev/null 2>&1; then
        pactl set-default-sink ohrwald_out
        pactl set-default-source ohrwald_rx.monitor
        echo "PulseAudio running: PULSE_SERVER=$PULSE_SERVER"
        exit 0
      fi
      kill -0 "$(cat "$dir/daemon.pid")" 2>/dev/null || break
      sleep 0.1
    done
    echo "PulseAudio did not start; its log:" >&2
    cat "$dir/daemon.log" >&2 || true
    stop
    exit 1
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
