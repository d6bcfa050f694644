#!/usr/bin/env bash
# Is the file tool with every stage of the original chain on faster, as a whole process, than
# sox running a comparable chain of twelve biquads over the same file?
#   scripts/gegensox.sh [--zusatz] [TOOL [MINUTES [RUNS]]]
# TOOL defaults to this tree's build; MINUTES of speech in noise at 11025 Hz, the material of
# gleichheit.sh (default 20); RUNS alternating pairs (default 7). Prints each pair and the
# median ratio tool / sox.
# --zusatz: every stage on, the newer ones too (noise blanker, automatic notch, noise reducer,
# level control), against the biquads followed by sox's spectral noise reduction (noisered,
# with a profile taken from the first 5 s beforehand), over MINUTES of white noise (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
zusatz=0
if [ "${1:-}" = --zusatz ]; then zusatz=1; shift; fi
werkzeug=${1:-build/src/werkzeug/ohrwald-process}
minuten=${2:-$((zusatz ? 10 : 20))}
laeufe=${3:-7}
sekunden=$((minuten * 60))
dir=$(mktemp -d /tmp/ohrwald-sox.XXXXXX)
trap 'rm -rf "$dir"' EXIT

source scripts/material.sh
material "$dir" "$sekunden"

einstellung=$alle
eingang=$dir/spracheimrauschen.wav
if [ "$zusatz" = 1 ]; then
  einstellung="$alle austaster=1 autonotch=1 entrauscher=1 agc=1"
  eingang=$dir/rauschen.wav
fi
setze=()
for s in $einstellung; do setze+=(--set "$s"); done
kette=()
for _ in 1 2 3 4 5; do kette+=(highpass 300); done
for _ in 1 2 3 4 5; do kette+=(lowpass 3000); done
kette+=(bandpass 1000 100 bandreject 1500 100)
if [ "$zusatz" = 1 ]; then
  sox -q "$eingang" -n trim 0 5 noiseprof "$dir/profil"
  kette+=(noisered "$dir/profil" 0.21)
fi

# Both on one processor (OHRWALD_CPU, default 1), as in benchvergleich.py: on a virtual machine
# the processors need not be alike.
cpu=${OHRWALD_CPU:-1}
messen() { # command... -> "wall-clock seconds" "processor seconds (user + system)"
  /usr/bin/time -f '%e %U %S' -o "$dir/zeit" taskset -c "$cpu" "$@" >/dev/null 2>&1
  read -r wand nutzer system <"$dir/zeit"
  python3 -c "print($wand, $nutzer + $system)"
}

# The processor time counts too: on a machine shared with other work, the wall clock of one
# run waits for them, its processor time much less.
verhaeltnisse=()
cpuverhaeltnisse=()
echtzeit=()
for i in $(seq 1 "$laeufe"); do
  read -r t_werkzeug c_werkzeug < <(messen "$werkzeug" -q --config-dir "$dir" "${setze[@]}" "$eingang" "$dir/aus.wav")
  read -r t_sox c_sox < <(messen sox -q "$eingang" "$dir/aus-sox.wav" "${kette[@]}")
  v=$(python3 -c "print(f'{$t_werkzeug / $t_sox:.3f}')")
  cv=$(python3 -c "print(f'{$c_werkzeug / $c_sox:.3f}')")
  printf 'run %2d  tool %6.2f s (processor %5.2f s, %4.0fx real time)  sox %6.2f s (processor %5.2f s, %4.0fx)  ratio %s (processor %s)\n' \
    "$i" "$t_werkzeug" "$c_werkzeug" "$(python3 -c "print($sekunden / $c_werkzeug)")" \
    "$t_sox" "$c_sox" "$(python3 -c "print($sekunden / $c_sox)")" "$v" "$cv"
  verhaeltnisse+=("$v")
  cpuverhaeltnisse+=("$cv")
  echtzeit+=("$(python3 -c "print($sekunden / $c_werkzeug)")")
done
median() { python3 -c "import statistics, sys; print(statistics.median(map(float, sys.argv[1:])))" "$@"; }
echo "median ratio tool / sox: $(median "${verhaeltnisse[@]}") (processor time: $(median "${cpuverhaeltnisse[@]}"))"
printf 'median tool speed by processor time: %.0fx real time\n' "$(median "${echtzeit[@]}")"
