#!/usr/bin/env bash
# Makes the clean speech the listening-quality tests measure against: espeak-ng voices reading
# short texts, at 11025 Hz, band-limited to 300..2700 Hz like a receiver's speech passband,
# peak at -6 dBFS, with 1 s of silence before (time for a noise tracker to learn) and 0.5 s after.
# The files are kept in tests/support/sprache/; renew them only through a reviewed diff, since
# the tests' thresholds were set on them. Noise is added in the tests (sprachmaterial.h).
# Usage: tests/support/sprachmaterial.sh [output folder]
set -euo pipefail
source "$(dirname "$0")/sprechen.sh"
out=${1:-"$(dirname "$0")/sprache"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# name | voice | words per minute | text
while IFS='|' read -r name voice wpm text; do
  [ -n "$name" ] || continue
  sprechen "$tmp" "$out/$name.wav" "$voice" "$wpm" "$text"
done <<'TEXTS'
fuchs_en|en-us|150|The quick brown fox jumps over the lazy dog. Shortwave listeners hear distant stations at night.
funk_engb|en-gb+f3|140|This is a test transmission on forty metres. Please report my signal strength and readability.
wetter_de|de|145|Der Wetterbericht für die Nordsee: Wind aus Südwest, Stärke fünf bis sechs, später abnehmend.
rufzeichen_de|de+f2|150|Hier spricht die Amateurfunkstation. Ich höre Sie gut, Ihr Signal kommt mit Schwund.
kurzwelle_en|en-us+m3|160|Nine hundred kilohertz, seven megahertz, fourteen megahertz. The band is open to the south.
meer_en|en-gb-scotland+f4|135|Good evening. Strong winds are expected along the coast, with heavy rain after midnight.
TEXTS
