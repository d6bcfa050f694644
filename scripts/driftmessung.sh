#!/usr/bin/env bash
# The drift test's cases, each for as long as asked, through a private PulseAudio daemon
# (tests/support/pulse_fixture.sh): a pipe source written by the test 200 or 1000 ppm fast or
# slow against the system clock, the program's playback into a null sink on the system clock.
# Prints per case the lock, the pitch error, the delay at the lock, a minute on and at the end,
# the residual after fitting a pure tone (THD+N) and the events.
#   scripts/driftmessung.sh [SECONDS [CASES [LATENZ]]]
# SECONDS per case (default 75), CASES a gtest filter on the case names (default all four:
# plus200ppm, minus200ppm, plus1000ppm, minus1000ppm; for example '*minus1000ppm'), LATENZ
# niedrig, normal or sicher (default sicher). The fill counts from the capture's clock unless
# OHRWALD_AUFNAHMEUHR=0. Build first:
#   cmake --build build --target audio_drift_test
set -euo pipefail
cd "$(dirname "$0")/.."
sek=${1:-75}
faelle=${2:-*}
latenz=${3:-sicher}
test -x build/tests/plattform/audio_drift_test || { echo "build audio_drift_test first" >&2; exit 2; }
dir=$(mktemp -d /tmp/ohrwald_drift.XXXXXX)
trap 'bash tests/support/pulse_fixture.sh stop "$dir/pulse"; rm -rf "$dir"' EXIT
bash tests/support/pulse_fixture.sh start "$dir/pulse" >/dev/null
PULSE_SERVER="unix:$dir/pulse/native" OHRWALD_DRIFT_S="$sek" OHRWALD_LATENZ="$latenz" \
  build/tests/plattform/audio_drift_test --gtest_also_run_disabled_tests --gtest_filter="Takt/AudioDrift.*/$faelle" 2>&1 |
  grep -E '^(after [0-9]+0 s|[+-][0-9]+ ppm |too busy|\[ +(OK|FAILED) +\])' || true
