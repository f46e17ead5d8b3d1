#!/usr/bin/env bash
# Times an older main against a newer bench build in alternating pairs on the genre benches.
# The old commit is built Release in build/old-main with this tree's genre benches put in (its
# source checkout is removed again); both builds read the newer build's demo set, so that they
# make the same worlds.
#   bench/old_main_pairs.sh OLD_COMMIT NEW_BENCH_DIR [PAIRS]   (PAIRS 0: only build)
# NEW_BENCH_DIR is a Release bench build dir (e.g. build/bench). JOR_OLD_REUSE=1 keeps an
# existing old build; JOR_PAIRS_LONG=1 adds a 12-month year pair and the save and load benches.
set -euo pipefail

old_commit=$1
new_dir=$(realpath "$2")
pairs=${3:-3}
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
old_dir=$root/build/old-main
src=$root/build/old-main-src
log=$old_dir/pairs.log
old_bin=$old_dir/bench/jorvalund_bench
new_bin=$new_dir/bench/jorvalund_bench

# Puts this tree's genre benches into the old tree src, adapted to the hooks it has.
put_in_benches() {
    local src=$1
    cp "$root"/bench/genre_*.{h,cc} "$src/bench/"
    [ -e "$src/bench/sim_clock.h" ] || cp "$root/bench/sim_clock.h" "$src/bench/"
    # Counters whose hooks the old code lacks are left out.
    if [ ! -e "$src/src/jorworld_town_times.h" ]; then
        sed -i '/jorworld_town_times.h/d; /town_phase_times_t&/,/"roads_built"/d' \
            "$src/bench/genre_generation_bench.cc"
    fi
    grep -q wait_for_old_worlds "$src/src/jorworld.h" ||
        sed -i '/wait_for_old_worlds/d' "$src/bench/genre_load_bench.cc"
    # The demo set (JOR_PAK_DIR) and its skins (JOR_THEME_PAK) may come from another build.
    sed -i 's|#pragma once|#pragma once\n#include <cstdlib>|; s|return std::string(JOR_BUILD_DIR) + "/pak/";|const char* d = getenv("JOR_PAK_DIR");\n    return d ? std::string(d) + "/" : std::string(JOR_BUILD_DIR) + "/pak/";|' \
        "$src/bench/bench_screen.h"
    grep -q 'read_file(theme_pak' "$src/bench/bench_screen.cc" ||
        sed -i 's|^\( *\)return obj_reader_t::load(pak.c_str()|\1if (const char* t = getenv("JOR_THEME_PAK")) obj_reader_t::read_file(t);\n&|' \
            "$src/bench/bench_screen.cc"
    grep -q JOR_PAK_DIR "$src/bench/bench_screen.h"
}

build_old() {
    git -C "$root" worktree add --detach "$src" "$old_commit" >/dev/null
    trap 'git -C "$root" worktree remove --force "$src"' EXIT
    put_in_benches "$src"
    # Built where a checkout keeps build/bench, so that the compiler cache serves unchanged files.
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work}
    cmake -S "$src" -B "$src/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOR_TESTS=OFF \
        -DJOR_BENCH=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
    cmake --build "$src/build/bench" -j 4 --target jorvalund_bench >/dev/null
    rm -rf "$old_dir"
    mv "$src/build/bench" "$old_dir"
}

if [ "${JOR_OLD_REUSE:-0}" != 1 ] || [ ! -x "$old_bin" ]; then (build_old); fi
[ "$pairs" -gt 0 ] || exit 0

export JOR_PAK_DIR=$new_dir/pak JOR_THEME_PAK=$new_dir/themes/jorvalund-skins.pak
: >"$log"

# One run: its name, the build, the load before it, then the counters that matter.
run() {
    local name=$1 build=$2 bin=$3 filter=$4 load out
    shift 4
    load=$(cut -d' ' -f1 /proc/loadavg)
    out=$(env "$@" "$bin" --benchmark_filter="$filter" 2>&1 | tee -a "$log" | grep '^BM_' || true)
    echo "$out" | while read -r line; do
        printf '%-10s %-4s load %-6s %s\n' "$name" "$build" "$load" "$(echo "$line" | tr ' ' '\n' |
            grep -E '^(BM_|total_ms|digest_|days_per_s|year_cpu_s|create_s|end_state|load_over|file_MB|[0-9.]+$)' |
            tr '\n' ' ')"
    done
}

pair() {
    run "$1" old "$old_bin" "${@:2}"
    run "$1" new "$new_bin" "${@:2}"
}

for _ in $(seq "$pairs"); do
    pair gen1024 'BM_genre_generation/4' JOR_GENRE_SIZE=1024
    pair gen2048 'BM_genre_generation/4' JOR_GENRE_SIZE=2048
    pair year2 'BM_genre_year' JOR_YEAR_MONTHS=2
done
pair gen1024/1 'BM_genre_generation/1' JOR_GENRE_SIZE=1024
if [ "${JOR_PAIRS_LONG:-0}" = 1 ]; then
    pair year12 'BM_genre_year' JOR_YEAR_MONTHS=12
    pair saveload 'BM_genre_(save|load|unpack)' JOR_GENRE_SIZE=1024
fi
