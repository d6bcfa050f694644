#!/usr/bin/env bash
# Runs every test of the Release build in build/ (made by scripts/setup.sh), after the stress
# test of the signal path under ThreadSanitizer (its own build in build-tsan/, only that target).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOHRWALD_TSAN=ON -DOHRWALD_GUI=OFF >/dev/null
cmake --build build-tsan -j "$(nproc)" --target stress_test
TSAN_OPTIONS="halt_on_error=1 exitcode=66" build-tsan/tests/lauf/stress_test
ctest --test-dir build --output-on-failure -j "$(nproc)"
