# Sourced by the scripts that compare builds or time the file tool: the test material and the
# everything-on set-up they share.

# material DIR SECONDS: in DIR, 11025 Hz mono 16-bit files SECONDS long: rauschen.wav (white
# noise), sprache.wav (a spoken sentence again and again, with 1.5 s of digital silence after
# each, where the lock-on runs free) and spracheimrauschen.wav (the two mixed).
material() {
  local dir=$1 sekunden=$2 satz mal
  sox -q -n -r 11025 -c 1 -b 16 "$dir/rauschen.wav" synth "$sekunden" whitenoise vol 0.3
  espeak-ng -w "$dir/satz.wav" "The quick brown fox jumps over the lazy dog. Radio check, radio check, how do you copy."
  sox -q "$dir/satz.wav" -r 11025 -c 1 -b 16 "$dir/satz11.wav"
  satz=$(soxi -D "$dir/satz11.wav")
  mal=$(python3 -c "import math; print(math.ceil($sekunden / ($satz + 1.5)))")
  sox -q "$dir/satz11.wav" "$dir/satzpause.wav" pad 0 1.5
  sox -q "$dir/satzpause.wav" "$dir/sprache.wav" repeat "$mal" trim 0 "$sekunden"
  sox -q -m -v 0.8 "$dir/sprache.wav" -v 0.15 "$dir/rauschen.wav" "$dir/spracheimrauschen.wav"
}

# Every stage of the original chain on: filters at order 10, both lock-ons, tone reduction,
# noise reduction in the automatic mode (--set names, separated by white space).
alle="hpaktiv=1 tpaktiv=1 bf1aktiv=1 bf2aktiv=1 hptpcharakter=1 hpordnung=5 tpordnung=5 hpgrenzfrq=300
 tpgrenzfrq=3000 bf1mittefrq=700 bf2mittefrq=1500 bf1breite=0.1 bf2breite=0.05 bf2sperre=1 bf1einrasten=1
 bf2einrasten=1 tonaktiv=1 tonfrequenz=1520 dynverstaktiv=1 dynvauto=1 rauschpegel=-30 digaus=9"
