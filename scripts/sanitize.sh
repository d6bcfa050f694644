#!/usr/bin/env bash
# Runs the whole test suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (its own build in build-asan/): a read past an array, a use after free, a null pointer handed
# to memcpy or an overflowing integer fails the test that caused it.
# Usage: scripts/sanitize.sh [ctest arguments, e.g. -R Config]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOHRWALD_ASAN=ON >/dev/null
cmake --build build-asan -j "$(nproc)"
# Leaks are not looked for: the GUI toolkit and the sound libraries keep what they allocate
# once until the process ends. The audio libraries load plugins that are not instrumented.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:exitcode=67:detect_odr_violation=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=68"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" "$@"
