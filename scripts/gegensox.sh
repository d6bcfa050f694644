#!/usr/bin/env bash
# Is the file tool with every stage of the original chain on faster, as a whole process, than
# sox running a comparable chain of twelve biquads over the same file?
#   scripts/gegensox.sh [TOOL [MINUTES [RUNS]]]
# TOOL defaults to this tree's build; MINUTES of speech in noise at 11025 Hz (default 20);
# RUNS alternating pairs (default 7). Prints each pair and the median ratio tool / sox.
set -euo pipefail
cd "$(dirname "$0")/.."
werkzeug=${1:-build/src/tools/ohrwald-process}
minuten=${2:-20}
laeufe=${3:-7}
sekunden=$((minuten * 60))
dir=$(mktemp -d /tmp/ohrwald-sox.XXXXXX)
trap 'rm -rf "$dir"' EXIT

sox -q -n -r 11025 -c 1 -b 16 "$dir/rauschen.wav" synth "$sekunden" whitenoise vol 0.15
espeak-ng -w "$dir/satz.wav" "Radio check, radio check, how do you copy. Signal five and nine."
sox -q "$dir/satz.wav" -r 11025 -c 1 -b 16 "$dir/satz11.wav" pad 0 1.5
satz=$(soxi -D "$dir/satz11.wav")
mal=$(python3 -c "import math; print(math.ceil($sekunden / $satz))")
sox -q "$dir/satz11.wav" "$dir/sprache.wav" repeat "$mal" trim 0 "$sekunden"
sox -q -m -v 0.8 "$dir/sprache.wav" "$dir/rauschen.wav" "$dir/ein.wav"

alle="hpaktiv=1 tpaktiv=1 bf1aktiv=1 bf2aktiv=1 hptpcharakter=1 hpordnung=5 tpordnung=5 hpgrenzfrq=300
 tpgrenzfrq=3000 bf1mittefrq=700 bf2mittefrq=1500 bf1breite=0.1 bf2breite=0.05 bf2sperre=1 bf1einrasten=1
 bf2einrasten=1 tonaktiv=1 tonfrequenz=1520 dynverstaktiv=1 dynvauto=1 rauschpegel=-30 digaus=9"
setze=()
for s in $alle; do setze+=(--set "$s"); done
kette=()
for _ in 1 2 3 4 5; do kette+=(highpass 300); done
for _ in 1 2 3 4 5; do kette+=(lowpass 3000); done
kette+=(bandpass 1000 100 bandreject 1500 100)

sekundenvon() { # command... -> wall-clock seconds
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  python3 -c "print($t1 - $t0)"
}

verhaeltnisse=()
for i in $(seq 1 "$laeufe"); do
  t_werkzeug=$(sekundenvon "$werkzeug" -q --config-dir "$dir" "${setze[@]}" "$dir/ein.wav" "$dir/aus.wav")
  t_sox=$(sekundenvon sox -q "$dir/ein.wav" "$dir/aus-sox.wav" "${kette[@]}")
  v=$(python3 -c "print(f'{$t_werkzeug / $t_sox:.3f}')")
  printf 'run %2d  tool %6.2f s  sox %6.2f s  ratio %s\n' "$i" "$t_werkzeug" "$t_sox" "$v"
  verhaeltnisse+=("$v")
done
python3 -c "import statistics, sys; print('median ratio tool / sox:', statistics.median(map(float, sys.argv[1:])))" \
  "${verhaeltnisse[@]}"
