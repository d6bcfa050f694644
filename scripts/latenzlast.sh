#!/usr/bin/env bash
# The live sound for ten minutes under load: a private PulseAudio daemon, one busy loop per
# core, and a steady tone through the program; fails on any gap in the output (a playback
# underrun, a capture overrun or a silent stretch). Not part of the test suite: it takes as
# long as it plays. Needs the Release build in build/.
#   scripts/latenzlast.sh [SECONDS [LATENZ]]     defaults: 600 niedrig
set -euo pipefail
cd "$(dirname "$0")/.."
sekunden=${1:-600}
latenz=${2:-niedrig}
test=build/tests/plattform/audio_pulse_test
[ -x "$test" ] || { echo "latenzlast: $test is missing; build first" >&2; exit 2; }

dir=$(mktemp -d /tmp/ohrwald-last.XXXXXX)
lasten=()
aufraeumen() {
  for p in "${lasten[@]}"; do kill "$p" 2>/dev/null || true; done
  bash tests/support/pulse_fixture.sh stop "$dir" || true
  rm -rf "$dir"
}
trap aufraeumen EXIT
bash tests/support/pulse_fixture.sh start "$dir" >/dev/null

for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  lasten+=("$!")
done
echo "latenzlast: $sekunden s at \"$latenz\" with ${#lasten[@]} busy loops"
PULSE_SERVER="unix:$dir/native" OHRWALD_DAUERLAUF_S="$sekunden" OHRWALD_LATENZ="$latenz" \
  "$test" --gtest_also_run_disabled_tests --gtest_filter='AudioPulse.DISABLED_LongRunWithoutAGap'
