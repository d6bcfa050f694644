#!/usr/bin/env bash
# Is the file tool with every stage of the original chain on faster, as a whole process, than
# sox running a comparable chain of twelve biquads over the same file?
#   scripts/gegensox.sh [TOOL [MINUTES [RUNS]]]
# TOOL defaults to this tree's build; MINUTES of speech in noise at 11025 Hz, the material of
# gleichheit.sh (default 20); RUNS alternating pairs (default 7). Prints each pair and the
# median ratio tool / sox.
set -euo pipefail
cd "$(dirname "$0")/.."
werkzeug=${1:-build/src/werkzeug/ohrwald-process}
minuten=${2:-20}
laeufe=${3:-7}
sekunden=$((minuten * 60))
dir=$(mktemp -d /tmp/ohrwald-sox.XXXXXX)
trap 'rm -rf "$dir"' EXIT

source scripts/material.sh
material "$dir" "$sekunden"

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
  t_werkzeug=$(sekundenvon "$werkzeug" -q --config-dir "$dir" "${setze[@]}" "$dir/spracheimrauschen.wav" "$dir/aus.wav")
  t_sox=$(sekundenvon sox -q "$dir/spracheimrauschen.wav" "$dir/aus-sox.wav" "${kette[@]}")
  v=$(python3 -c "print(f'{$t_werkzeug / $t_sox:.3f}')")
  printf 'run %2d  tool %6.2f s  sox %6.2f s  ratio %s\n' "$i" "$t_werkzeug" "$t_sox" "$v"
  verhaeltnisse+=("$v")
done
python3 -c "import statistics, sys; print('median ratio tool / sox:', statistics.median(map(float, sys.argv[1:])))" \
  "${verhaeltnisse[@]}"
