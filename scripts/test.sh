#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, runs every test, runs the
# test binary again as shuffled one-process shards (while the players' optimised build of the
# game, the tools and the benchmarks compiles), then builds the fuzz targets and runs each for a
# few seconds while scripts/tsan.sh (when present) builds and runs beside them. The benchmarks
# are built, not timed.
# Prints the seconds of each stage; the last line is "N passed, N failed" (failed counts the
# failed tests and every failed shard, race check or fuzz run), and any failure exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
stages=()
stage_start=$(date +%s)
# Ends the stage running since the last call: records its name and seconds.
end_stage() {
    local now
    now=$(date +%s)
    stages+=("$(printf '%-28s %5d s' "$1" $((now - stage_start)))")
    stage_start=$now
}
end_stage "packages"

# The sanitizer build holds what the tests need; the benchmarks compile in the release build.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJOR_SANITIZE=ON -DJOR_WERROR=ON -DJOR_BENCH=OFF
cmake --build build/asan -j "$jobs"
end_stage "asan build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300 | tee build/asan/ctest.log || true
end_stage "ctest"

# The test binary once more as whole processes: each shard runs all its tests in one process,
# twice, in an order shuffled by the seed printed here, so that state one test (or one world,
# or one pak set) leaves behind breaks the next. Rerun one shard in the same order with
#   GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX=i build/asan/tests/jorvalund_tests --gtest_shuffle \
#       --gtest_random_seed=SEED --gtest_repeat=2
shards=4
# The seed is fixed so that a failed run repeats in the same order; seeds 1, 7, 202, 303 and 4242
# run clean as well. JOR_TEST_SEED=random picks one from the clock.
seed=${JOR_TEST_SEED:-62669}
if [ "$seed" = random ]; then
    seed=$(($(date +%s) % 99999 + 1))
fi
echo "one-process shards: $shards, shuffled with --gtest_random_seed=$seed"
pids=()
for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
        build/asan/tests/jorvalund_tests --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 \
        --gtest_brief=1 > "build/asan/shard_$i.log" 2>&1 &
    pids+=($!)
done

# The players' optimised build (game, tools, benchmarks; no test binary) must stay warning-free
# too (the optimiser warns differently). It uses the cores the shards leave, and no precompiled
# headers: each file must include what it uses.
release_jobs=$((jobs > shards + 1 ? jobs - shards : 1))
release_ok=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOR_WERROR=ON -DJOR_TESTS=OFF \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON > build/release.log 2>&1 &&
    cmake --build build/release -j "$release_jobs" >> build/release.log 2>&1 || release_ok=0
release_s=$(($(date +%s) - stage_start))

shard_failures=0
for ((i = 0; i < shards; i++)); do
    if ! wait "${pids[$i]}"; then
        tail -n 60 "build/asan/shard_$i.log"
        echo "one-process shard $i failed (seed $seed)"
        shard_failures=$((shard_failures + 1))
    fi
done
echo "one-process shards: $shards, $shard_failures failed, seed $seed"
stages+=("$(printf '%-28s %5d s' "release build (beside)" "$release_s")")
end_stage "shards"
if [ "$release_ok" -eq 0 ]; then
    tail -n 60 build/release.log
    echo "release build failed"
    exit 1
fi

other_failures=$shard_failures
# The race check and the fuzz targets build and run side by side: each one's runs use the cores
# the other's build leaves.
tsan_pid=
if [ -f scripts/tsan.sh ]; then
    tsan_start=$(date +%s)
    {
        tsan_status=0
        bash scripts/tsan.sh > build/tsan.log 2>&1 || tsan_status=$?
        echo "$tsan_status $(($(date +%s) - tsan_start))" > build/tsan.status
    } &
    tsan_pid=$!
fi

if ! scripts/fuzz.sh; then
    other_failures=$((other_failures + 1))
fi
end_stage "fuzz"

if [ -n "$tsan_pid" ]; then
    wait "$tsan_pid" || true
    read -r tsan_status tsan_s < build/tsan.status || { tsan_status=1 tsan_s=0; }
    grep -E '^thread sanitizer' build/tsan.log || true
    if [ "$tsan_status" -ne 0 ]; then
        tail -n 80 build/tsan.log
        echo "scripts/tsan.sh failed"
        other_failures=$((other_failures + 1))
    fi
    stages+=("$(printf '%-28s %5d s' "tsan (beside fuzz)" "$tsan_s")")
    end_stage "tsan after fuzz"
fi

printf '%s\n' "${stages[@]}"
# The names of failed tests once more, near the end: the shard logs above may be long.
for ((i = 0; i < shards; i++)); do
    grep -h '^\[  FAILED  \]' "build/asan/shard_$i.log" | sed "s/^/shard $i: /" || true
done
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Failed|Timeout|Exception)' build/asan/ctest.log || true
# Repeat the test summary last, so it closes the output.
summary=$(grep -E '^[0-9]+% tests passed' build/asan/ctest.log | tail -n 1 || true)
if [ -n "$summary" ]; then
    echo "$summary"
    total=$(sed -E 's/.* out of ([0-9]+)/\1/' <<<"$summary")
    failed=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$summary")
else
    echo "ctest printed no summary"
    total=1 failed=1
fi
echo "$((total - failed)) passed, $((failed + other_failures)) failed"
[ "$failed" -eq 0 ] && [ "$other_failures" -eq 0 ]
