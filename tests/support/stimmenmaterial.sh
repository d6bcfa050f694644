#!/usr/bin/env bash
# Makes more clean speech for the noise reduction's split material: voices and texts beyond
# tests/support/sprache/ (two more voices each in English and German, and French), made the
# same way as there (tests/support/sprachmaterial.sh): espeak-ng at 11025 Hz, band-limited to
# 300..2700 Hz, peak at -6 dBFS, 1 s of silence before and 0.5 s after.
# The files are kept in tests/support/stimmen/; renew them only through a reviewed diff.
# Usage: tests/support/stimmenmaterial.sh [output folder]
set -euo pipefail
source "$(dirname "$0")/sprechen.sh"
out=${1:-"$(dirname "$0")/stimmen"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# name | voice | words per minute | text
while IFS='|' read -r name voice wpm text; do
  [ -n "$name" ] || continue
  sprechen "$tmp" "$out/$name.wav" "$voice" "$wpm" "$text"
done <<'TEXTS'
meteo_fr|fr+m4|145|Bulletin météo pour la Manche: vent d'ouest force cinq, mer agitée, bonne visibilité.
appel_fr|fr+f3|150|Ici la station radioamateur. Je vous reçois cinq sur neuf, merci pour le contact.
antenne_en|en-us+f5|155|The antenna is a long wire strung between two trees. Signals fade in and out all evening.
hafen_de|de+m6|140|Der Hafen meldet dichten Nebel. Alle Schiffe fahren langsam und geben Schallsignale.
TEXTS
