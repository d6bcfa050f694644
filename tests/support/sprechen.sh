# Sourced by the speech material scripts: one text spoken by espeak-ng, shaped like a receiver's
# speech: 11025 Hz, band-limited to 300..2700 Hz, peak -6 dBFS, 1 s of silence before (time for
# a noise tracker to learn) and 0.5 s after.
#   sprechen TMPDIR OUTFILE VOICE WORDS_PER_MINUTE TEXT
sprechen() {
  local tmp=$1 ziel=$2 voice=$3 wpm=$4 text=$5
  espeak-ng -v "$voice" -s "$wpm" -w "$tmp/rede.wav" "$text"
  sox -D "$tmp/rede.wav" -r 11025 -b 16 -e signed-integer -c 1 "$ziel" \
    rate -v 11025 sinc 300-2700 norm -6 pad 1.0 0.5
}
