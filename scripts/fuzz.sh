#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one briefly, several at a time.
# Usage: scripts/fuzz.sh [seconds-per-target]
# The build holds only the fuzz drivers, their seed writers and what they link, at -O1 with line
# tables only: enough for the sanitizers' reports, and far cheaper to compile than -O2 -g.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
jobs=$(nproc)
# Each run is one process on one core, bounded by time; four at a time keep memory in hand.
parallel=${JOR_FUZZ_PARALLEL:-4}

flags="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOR_FUZZ=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags"
cmake --build build/fuzz -j "$jobs" --target jorvalund_fuzz_all

# The sanitizer keeps every freed block in a quarantine of 256 MB and never hands freed pages back,
# so a target's memory climbs with the blocks its inputs freed, not with anything it keeps. A
# small quarantine still catches a use right after a free; freed pages go back every second.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:allocator_release_to_os_interval_ms=1000
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p build/fuzz/artifacts

# Writes the seeds of one target and runs it; its output goes to build/fuzz/<name>.log.
run_target() {
    local target=$1 seconds=$2 name corpus seeds
    name=$(basename "$target")
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=build/fuzz/fuzz/seeds_${name#fuzz_}
    if [ -x "$seeds" ]; then
        "$seeds" "$corpus" > "build/fuzz/$name.log" 2>&1 || { echo "$name: its seed writer failed"; return 1; }
    fi
    # Each target runs in a folder of its own under build/fuzz/work: what a parser under test writes
    # beside itself (dialog caches, savegames) stays in the build tree.
    local root=$PWD work=build/fuzz/work/$name
    mkdir -p "$work"
    if (cd "$work" && "$root/$target" -artifact_prefix="$root/build/fuzz/artifacts/" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$root/$corpus" >> "$root/build/fuzz/$name.log" 2>&1); then
        echo "== $name (${seconds}s) ok"
    else
        tail -n 60 "build/fuzz/$name.log"
        echo "$name failed"
        return 1
    fi
}
export -f run_target

shopt -s nullglob
targets=()
for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] && targets+=("$target")
done
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_target "$1" "$2"' _ {} "$seconds" || failed=1
echo "fuzz targets run: ${#targets[@]}"
if [ "$failed" -ne 0 ]; then
    echo "a fuzz target failed"
    exit 1
fi
