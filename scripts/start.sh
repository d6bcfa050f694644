#!/usr/bin/env bash
# Starts what has been built: the panel when it exists, otherwise says what there is.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -x build/src/dsp/ohrwald ]; then
  exec build/src/dsp/ohrwald "$@"
fi
echo "Ohrwald is built; the panel is not part of this build yet. The tests show the signal path: scripts/test.sh"
