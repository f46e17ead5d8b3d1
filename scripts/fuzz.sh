#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one briefly.
# Usage: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOR_FUZZ=ON
cmake --build build/fuzz -j 8

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
shopt -s nullglob
ran=0
for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus" build/fuzz/artifacts
    seeds=build/fuzz/fuzz/seeds_${name#fuzz_}
    if [ -x "$seeds" ]; then
        "$seeds" "$corpus"
    fi
    echo "== $name (${seconds}s)"
    "$target" -artifact_prefix=build/fuzz/artifacts/ -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$corpus" \
        > "build/fuzz/$name.log" 2>&1 || { tail -n 60 "build/fuzz/$name.log"; echo "$name failed"; exit 1; }
    ran=$((ran + 1))
done
echo "fuzz targets run: $ran"
