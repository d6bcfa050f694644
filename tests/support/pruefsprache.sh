#!/usr/bin/env bash
# Makes a second set of clean speech, for the automatic notch and the level control, from voices
# and texts the first set (sprachmaterial.sh) does not use. Two halves: the thresholds and
# constants were tuned on "abgleich" only; "zurueck" is held back to show how far that tuning
# carries. Same shaping as the first set: 11025 Hz, band-limited to 300..2700 Hz, peak -6 dBFS,
# 1 s of silence before and 0.5 s after.
# Usage: tests/support/pruefsprache.sh [output folder]
set -euo pipefail
source "$(dirname "$0")/sprechen.sh"
out=${1:-"$(dirname "$0")/pruefsprache"}
mkdir -p "$out/abgleich" "$out/zurueck"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# half | name | voice | words per minute | text
while IFS='|' read -r teil name voice wpm text; do
  [ -n "$name" ] || continue
  sprechen "$tmp" "$out/$teil/$name.wav" "$voice" "$wpm" "$text"
done <<'TEXTS'
abgleich|leuchtturm_rp|en-gb-x-rp+m1|140|The lighthouse keeper logged every passing ship by hand. Visibility dropped to two miles before dawn, and the foghorn sounded for an hour.
abgleich|haven_nl|nl+f2|140|Het schip vertrekt morgen vroeg uit de haven. De kapitein verwacht kalm weer en een rustige overtocht naar het noorden van het eiland.
abgleich|bruecke_nyc|en-us-nyc+m4|150|Traffic on the bridge is moving slowly this morning. Drivers should expect delays near the tunnel, and the ferry leaves on time at nine.
zurueck|gare_fr|fr-fr+f1|140|Le train pour Marseille partira avec vingt minutes de retard. Les voyageurs sont priés de rester sur le quai numéro trois.
zurueck|puerto_es|es+m2|145|La estación de radio transmite el pronóstico del tiempo cada hora. Mañana habrá viento fuerte del oeste en toda la costa.
zurueck|insel_029|en-029+f4|145|The island market opens early on Saturday. Fishermen bring their catch before sunrise, and the boats return again after lunch.
TEXTS
