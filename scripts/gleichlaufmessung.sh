#!/usr/bin/env bash
# A live run through a private PulseAudio daemon (tests/support/pulse_fixture.sh): a 500 Hz tone
# with a 3000 Hz burst every 5 s played into the receiver sink, captured by the program from its
# monitor (the default source), played into the default sink and recorded there; then pitch,
# delay and residual (scripts/gleichlaufmessung.py).
#   scripts/gleichlaufmessung.sh [SECONDS] [PROGRAM ARGS...]     (default 60 s; build/ first)
# OHRWALD_MESSKOPIE=DIR keeps both recordings there (ein.raw, aus.raw). LATENZ=niedrig, normal,
# sicher or minimal sets the program's latency (default: its own, "niedrig").
set -euo pipefail
cd "$(dirname "$0")/.."
sek=${1:-60}; shift || true
dir=$(mktemp -d /tmp/ohrwald_gleichlauf.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; bash tests/support/pulse_fixture.sh stop "$dir/pulse"; rm -rf "$dir"' EXIT
bash tests/support/pulse_fixture.sh start "$dir/pulse" >/dev/null
export PULSE_SERVER="unix:$dir/pulse/native" SDL_AUDIODRIVER=pulseaudio XDG_CONFIG_HOME="$dir/xdg"
if [ -n "${LATENZ:-}" ]; then
  mkdir -p "$dir/xdg/ohrwald"
  printf '[geraete]\nlatenz = "%s"\n' "$LATENZ" > "$dir/xdg/ohrwald/ohrwald.toml"
fi
# The fill counts from the capture's clock unless OHRWALD_AUFNAHMEUHR=0.
python3 - "$dir/ton.raw" "$sek" <<'PY'
import array, math, sys
fs = 11025; n = int(float(sys.argv[2]) * fs)
a = array.array('h', [0]) * n
for i in range(n):
    v = 8000 * math.sin(2 * math.pi * 500 * i / fs)
    if (i % (5 * fs)) < 0.05 * fs and i > fs:
        v += 8000 * math.sin(2 * math.pi * 3000 * i / fs)
    a[i] = int(round(v))
open(sys.argv[1], 'wb').write(a.tobytes())
PY
(cd "$dir" && exec "$OLDPWD/build/src/oberflaeche/panel/ohrwald" --headless "$@" 2>"$dir/stderr") &
prog=$!
sleep 3
parec -d ohrwald_rx.monitor --rate=11025 --channels=1 --format=s16le --raw --latency-msec=20 "$dir/ein.raw" &
p1=$!
parec -d ohrwald_out.monitor --rate=11025 --channels=1 --format=s16le --raw --latency-msec=20 "$dir/aus.raw" &
p2=$!
sleep 1
pacat -d ohrwald_rx --rate=11025 --channels=1 --format=s16le --raw --latency-msec=200 "$dir/ton.raw"
sleep 1
kill -INT $p1 $p2; wait $p1 $p2 || true
kill -TERM $prog; wait $prog || true
echo "program stderr:"; cat "$dir/stderr"
[ -n "${OHRWALD_MESSKOPIE:-}" ] && cp "$dir/ein.raw" "$dir/aus.raw" "$OHRWALD_MESSKOPIE"/
python3 scripts/gleichlaufmessung.py "$dir/ein.raw" "$dir/aus.raw"
