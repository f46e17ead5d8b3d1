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

# The test binary once more as whole processes: each shard runs all its tests in one process,
# twice, so that state one test (or one world, or one pak set) leaves behind breaks the next.
shards=4
start=$(date +%s)
pids=()
for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
        build/asan/tests/jorvalund_tests --gtest_repeat=2 --gtest_brief=1 > "build/asan/shard_$i.log" 2>&1 &
    pids+=($!)
done
shard_failures=0
for ((i = 0; i < shards; i++)); do
    if ! wait "${pids[$i]}"; then
        tail -n 60 "build/asan/shard_$i.log"
        echo "one-process shard $i failed"
        shard_failures=$((shard_failures + 1))
    fi
done
echo "one-process shards: $shards, $shard_failures failed, $(($(date +%s) - start)) s"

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
[ "$shard_failures" -eq 0 ]
