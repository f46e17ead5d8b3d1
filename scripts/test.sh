#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, runs every test,
# then builds the fuzz targets and runs each for a few seconds. The benchmarks are
# built (in the sanitizer build) but not timed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJOR_SANITIZE=ON -DJOR_WERROR=ON
cmake --build build/asan -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300 | tee build/asan/ctest.log

# The players' optimised build must stay warning-free too (the optimiser warns differently).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOR_WERROR=ON
cmake --build build/release -j "$jobs"

scripts/fuzz.sh

# Repeat the test summary last, so it closes the output.
summary=$(grep -E '^[0-9]+% tests passed' build/asan/ctest.log | tail -n 1)
echo "$summary"
total=$(sed -E 's/.* out of ([0-9]+)/\1/' <<<"$summary")
failed=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$summary")
echo "$((total - failed)) passed, $failed failed"
