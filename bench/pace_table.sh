#!/usr/bin/env bash
# The speed track's figures from two Release bench builds, a baseline and a candidate: every
# benchmark below runs in its own process, the two builds alternating, for a few rounds, and one
# table gives each figure's median for both builds and candidate over baseline.
#   bench/pace_table.sh BASELINE CANDIDATE_DIR [ROUNDS]      (ROUNDS default 3)
#   bench/pace_table.sh build COMMIT [DIR]                    (only build a baseline)
#   bench/pace_table.sh table OUT_DIR                         (only the table of earlier runs)
# CANDIDATE_DIR is a Release build folder with the benches (e.g. build/release). BASELINE is such
# a folder or a commit: a commit is built once into build/pace-base-<hash> from a worktree under
# build/ that is removed again, with this tree's ai_step and scale_run benches put in where they
# compile (their baselines and counters are the ones the table reads). Both builds read the
# candidate's demo set and interface skins (JOR_BENCH_DATA_DIR, which the built baseline honours),
# so they make the same worlds; a baseline folder built otherwise reads its own.
# JOR_PACE_SCALE_ROUNDS (default 1) sets the rounds of the long scale runs (0 leaves them out),
# JOR_PACE_ONLY a regular expression of the row keys to run (e.g. 'gen|load'), JOR_PACE_OUT an
# earlier run's folder to add these runs to. Runs' outputs go to build/pace/<time>/, the table to
# its table.txt and the standard output. Three rounds take about 25 minutes, the scale runs 15.
set -euo pipefail

root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)

# Makes the benches of the tree src read the demo set and skins from $JOR_BENCH_DATA_DIR when
# it is set (the build folder's otherwise), and puts in this tree's benches that the table reads.
put_in_benches() {
    local src=$1 f
    cat >"$src/bench/bench_data_dir.h" <<'EOF'
// The build folder whose demo set and skins the benches read: JOR_BENCH_DATA_DIR or this build's.
#pragma once
#include <cstdlib>
#include <string>
inline std::string jor_bench_data_dir() {
    const char* d = std::getenv("JOR_BENCH_DATA_DIR");
    return d ? std::string(d) : std::string(JOR_BUILD_DIR);
}
EOF
    for f in ai_step_bench.cc scale_run_bench.cc; do
        [ -e "$root/bench/$f" ] && cp "$root/bench/$f" "$src/bench/$f.new"
    done
    for f in $(grep -l 'JOR_BUILD_DIR' "$src"/bench/*.cc "$src"/bench/*.h "$src"/bench/*.new 2>/dev/null); do
        case $f in */bench_data_dir.h) continue ;; esac
        sed -i 's|JOR_BUILD_DIR "\([^"]*\)"|(jor_bench_data_dir() + "\1").c_str()|g;
                s|std::string(JOR_BUILD_DIR)|jor_bench_data_dir()|g;
                1i #include "bench_data_dir.h"' "$f"
    done
}

# Builds the benches of commit into dir: this tree's ai_step and scale_run benches replace the
# commit's where they compile there, one at a time.
build_baseline() {
    local commit=$1 dir=$2 src=$root/build/base-src f
    git -C "$root" worktree add --detach "$src" "$commit" >/dev/null
    trap "git -C '$root' worktree remove --force '$src'" EXIT
    put_in_benches "$src"
    # Built where a checkout keeps its build folder, so that the compiler cache serves it.
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
    cmake -S "$src" -B "$src/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOR_TESTS=OFF \
        -DJOR_BENCH=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
    cmake --build "$src/build/release" -j 4 --target jorvalund_bench >/dev/null
    for f in "$src"/bench/*.new; do
        [ -e "$f" ] || continue
        cp "${f%.new}" "${f%.new}.old"
        mv "$f" "${f%.new}"
        # Newer than the object the commit's own file made.
        touch "${f%.new}"
        if ! cmake --build "$src/build/release" -j 4 --target jorvalund_bench >/dev/null 2>&1; then
            echo "pace_table: $(basename "${f%.new}") does not build at $commit, its own stays" >&2
            mv "${f%.new}.old" "${f%.new}"
            touch "${f%.new}"
            cmake --build "$src/build/release" -j 4 --target jorvalund_bench >/dev/null
        fi
    done
    rm -rf "$dir"
    mkdir -p "$(dirname "$dir")"
    mv "$src/build/release" "$dir"
    echo "$commit" >"$dir/pace_commit"
}

if [ "${1:-}" = build ]; then
    commit=$(git -C "$root" rev-parse --short "$2")
    (build_baseline "$commit" "$(realpath -m "${3:-$root/build/pace-base-$commit}")")
    exit 0
fi

if [ "${1:-}" = table ]; then
    # Only the table of an earlier run's folder.
    out=$(realpath "$2")
    read -r base_dir cand_dir <"$out/builds"
    rounds=0 scale_rounds=0 only=.
else
    base=$1
    cand_dir=$(realpath "$2")
    rounds=${3:-3}
    scale_rounds=${JOR_PACE_SCALE_ROUNDS:-1}
    only=${JOR_PACE_ONLY:-.}
    if [ -d "$base" ]; then
        base_dir=$(realpath "$base")
    else
        commit=$(git -C "$root" rev-parse --short "$base")
        base_dir=$root/build/pace-base-$commit
        [ -x "$base_dir/bench/jorvalund_bench" ] || (build_baseline "$commit" "$base_dir")
    fi
    for d in "$base_dir" "$cand_dir"; do
        [ -x "$d/bench/jorvalund_bench" ] || { echo "pace_table: no $d/bench/jorvalund_bench" >&2; exit 1; }
    done
    out=${JOR_PACE_OUT:-$root/build/pace/$(date -u +%Y%m%d-%H%M%S)}
    mkdir -p "$out"
    echo "$base_dir $cand_dir" >"$out/builds"
fi
mkdir -p "$out/work"
start=$(date +%s)

# One run in its own process from the scratch folder: key, build (base or cand), round, filter,
# then the environment. Its figures go to $out/<key>.<build>.<round>-<time>.json, so that runs
# added to an earlier folder (JOR_PACE_OUT) join its rounds.
run() {
    local key=$1 build=$2 round=$3 filter=$4 dir name
    shift 4
    [ "$build" = base ] && dir=$base_dir || dir=$cand_dir
    name=$out/$key.$build.$round-$(date -u +%H%M%S)
    echo "$(date -u +%T) $key $build round $round (load $(cut -d' ' -f1 /proc/loadavg))" >&2
    (cd "$out/work" && env JOR_BENCH_DATA_DIR="$cand_dir" "$@" "$dir/bench/jorvalund_bench" \
        --benchmark_filter="$filter" --benchmark_out="$name.json" \
        --benchmark_out_format=json >"$name.log" 2>&1) ||
        echo "pace_table: $key $build round $round failed, see $name.log" >&2
}

# The benches of the table: key, filter, environment.
jobs=(
    "gen1024_1|^BM_genre_generation/1/|JOR_GENRE_SIZE=1024"
    "gen1024_4|^BM_genre_generation/4/|JOR_GENRE_SIZE=1024"
    "gen2048_1|^BM_genre_generation/1/|JOR_GENRE_SIZE=2048"
    "gen2048_4|^BM_genre_generation/4/|JOR_GENRE_SIZE=2048"
    "load|^BM_genre_memory|^BM_genre_load/0/1/|JOR_GENRE_SIZE=1024"
    "ai_step|^BM_ai_world_step|"
    "ai_keep|^BM_ai_world_step|JOR_KEEP_DEFAULT_COMPANIES=1"
    "minimap|^BM_minimap_overlay_rebuild|"
    "savegames|^BM_savegame_listing|"
    "info|^BM_frame_with(out_|_20_)info_windows|"
    "buffer|^BM_memory_rw_vs_memcpy|"
)
scale_jobs=(
    "scale|^BM_scale_run/4096/|"
    "ceiling|^BM_scale_ceiling/roads:1/outside:0/|"
    "ceiling_out|^BM_scale_ceiling/roads:3/outside:1/|"
)

# A job's fields: the key, the filter (which may hold one '|' of its own) and the environment.
run_job() {
    local job=$1 build=$2 round=$3 key filter envs
    key=${job%%|*}
    envs=${job##*|}
    filter=${job#*|}
    filter=${filter%|*}
    [[ $key =~ $only ]] || return 0
    # shellcheck disable=SC2086
    run "$key" "$build" "$round" "$filter" $envs
}

for r in $(seq "$rounds"); do
    # The builds take turns going first, so neither always meets the machine's same moment.
    if [ $((r % 2)) = 1 ]; then order="base cand"; else order="cand base"; fi
    for job in "${jobs[@]}"; do
        for b in $order; do run_job "$job" "$b" "$r"; done
    done
done
for r in $(seq "$scale_rounds"); do
    if [ $((r % 2)) = 1 ]; then order="base cand"; else order="cand base"; fi
    for job in "${scale_jobs[@]}"; do
        for b in $order; do run_job "$job" "$b" "$r"; done
    done
done
rm -rf "$out/work"

python3 - "$out" "$base_dir" "$cand_dir" "$(( $(date +%s) - start ))" <<'PY' | tee "$out/table.txt"
import glob, json, os, re, statistics, sys

out, base_dir, cand_dir, seconds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def figures(key, build):
    """Each round's benchmarks of the key: a list of {name without arguments' tail: entry}."""
    rounds = []
    for path in sorted(glob.glob(os.path.join(out, f"{key}.{build}.*.json"))):
        try:
            with open(path) as f:
                runs = json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            continue
        found = {b["name"].split("/iterations")[0].split("/manual_time")[0]: b for b in runs}
        # A failed scale run writes its counters to the error output instead (name=value ...).
        failed = [b for b in found.values() if b.get("error_occurred")]
        if failed:
            try:
                with open(path[:-len(".json")] + ".log") as f:
                    lines = [re.findall(r"(\w+)=(\S+)", l) for l in f if "idle_convoys=" in l]
            except OSError:
                lines = []
            for b, pairs in zip(failed, lines):
                for k, v in pairs:
                    try:
                        b[k] = float(v)
                    except ValueError:
                        pass
        rounds.append(found)
    return rounds

def values(key, build, bench, field):
    vals = []
    for r in figures(key, build):
        b = r.get(bench)
        if b is None:
            continue
        v = b.get(field)
        if isinstance(v, (int, float)):
            vals.append(float(v))
    return vals

def errors(key, build, bench):
    return [r[bench].get("error_message", "") for r in figures(key, build)
            if bench in r and r[bench].get("error_occurred")]

def show(v):
    if v is None:
        return "-"
    a = abs(v)
    return f"{v:.0f}" if a >= 1000 else f"{v:.1f}" if a >= 100 else f"{v:.2f}" if a >= 1 else f"{v:.3f}"

# Rows: label, key, benchmark, field, target (on candidate over baseline, or on the candidate's own
# in-run figure: "in-run").
rows = [
    ("generation 1024², 1 thread (ms)", "gen1024_1", "BM_genre_generation/1", "total_ms", "cand/base <= 0.5"),
    ("generation 1024², 4 threads (ms)", "gen1024_4", "BM_genre_generation/4", "total_ms", "cand/base <= 0.333"),
    ("generation 2048², 1 thread (ms)", "gen2048_1", "BM_genre_generation/1", "total_ms", "cand/base <= 0.5"),
    ("generation 2048², 4 threads (ms)", "gen2048_4", "BM_genre_generation/4", "total_ms", "cand/base <= 0.333"),
    ("  town growth 2048², 4 threads (ms)", "gen2048_4", "BM_genre_generation/4", "town_grow_ms", ""),
    ("binary load 1024², 1 thread (ms)", "load", "BM_genre_load/0/1", "real_time", "cand/base <= 0.5"),
    ("binary save 1024², 1 thread (s)", "load", "BM_genre_load/0/1", "save_s", ""),
    ("load / save, binary 1 thread", "load", "BM_genre_load/0/1", "load_over_save", "in-run <= 1.2"),
    ("BM_genre_memory bytes / tile", "load", "BM_genre_memory", "bytes_per_tile", "cand/base <= 0.5"),
    ("world step p99 with companies (ms)", "ai_step", "BM_ai_world_step", "p99", ""),
    ("world step p99 without (ms)", "ai_step", "BM_ai_world_step", "p99_without", ""),
    ("world step p99 with / without", "ai_step", "BM_ai_world_step", "ratio", "in-run <= 3"),
    ("worst step with companies (ms)", "ai_step", "BM_ai_world_step", "worst", ""),
    ("worst step without (ms)", "ai_step", "BM_ai_world_step", "worst_without", ""),
    ("worst step with / without", "ai_step", "BM_ai_world_step", "worst_ratio", "in-run <= 1.5"),
    ("  the same, the default companies kept in both", "ai_keep", "BM_ai_world_step", "ratio", ""),
    ("  their worst with / without", "ai_keep", "BM_ai_world_step", "worst_ratio", ""),
    ("minimap network overlay / baseline", "minimap", "BM_minimap_overlay_rebuild", "ratio", "in-run <= 4"),
    ("savegame list / file details", "savegames", "BM_savegame_listing", "ratio", "in-run <= 2"),
    ("20 information windows / bare frame", "info", "BM_frame_with_20_info_windows", "ratio", "in-run <= 2"),
    ("network byte buffer / memcpy", "buffer", "BM_memory_rw_vs_memcpy", "ratio", "in-run <= 3"),
    ("scale run 10,000 convoys 4096²: game speed", "scale", "BM_scale_run/4096", "sim_over_wall", ""),
    ("  peak (MB)", "scale", "BM_scale_run/4096", "peak_MB", ""),
    ("  convoys idle in the timed month", "scale", "BM_scale_run/4096", "idle_convoys", "in-run = 0"),
    ("ceiling 50,000 convoys 4096²: game speed", "ceiling", "BM_scale_ceiling/roads:1/outside:0", "sim_over_wall", "in-run >= 10"),
    ("  peak (MB)", "ceiling", "BM_scale_ceiling/roads:1/outside:0", "peak_MB", "in-run <= 4000"),
    ("  convoys idle in the timed month", "ceiling", "BM_scale_ceiling/roads:1/outside:0", "idle_convoys", "in-run = 0"),
    ("  convoys driving at the end", "ceiling", "BM_scale_ceiling/roads:1/outside:0", "state_DRIVING", ""),
    ("ceiling, 3 roads a town, stops outside: speed", "ceiling_out", "BM_scale_ceiling/roads:3/outside:1", "sim_over_wall", "in-run >= 10"),
    ("  peak (MB)", "ceiling_out", "BM_scale_ceiling/roads:3/outside:1", "peak_MB", "in-run <= 4000"),
    ("  convoys idle in the timed month", "ceiling_out", "BM_scale_ceiling/roads:3/outside:1", "idle_convoys", "in-run = 0"),
    ("  convoys driving at the end", "ceiling_out", "BM_scale_ceiling/roads:3/outside:1", "state_DRIVING", ""),
]

def commit_of(d):
    try:
        return open(os.path.join(d, "pace_commit")).read().strip()
    except OSError:
        return os.path.basename(d.rstrip("/"))

print(f"baseline  {base_dir} ({commit_of(base_dir)})")
print(f"candidate {cand_dir}")
print(f"medians of the rounds (n: rounds with a figure), {seconds // 60} min {seconds % 60} s of runs")
print()
head = f"{'figure':44} {'baseline':>10} {'candidate':>10} {'cand/base':>9} {'n':>3}  {'target':18} met"
print(head)
print("-" * len(head))
notes = []
for label, key, bench, field, target in rows:
    b, c = values(key, "base", bench, field), values(key, "cand", bench, field)
    if not b and not c and not figures(key, "cand"):
        continue
    bm = statistics.median(b) if b else None
    cm = statistics.median(c) if c else None
    ratio = cm / bm if bm and cm is not None else None
    met = ""
    if target:
        what, op, limit = target.split()
        v = ratio if what == "cand/base" else cm
        limit = float(limit)
        if v is not None:
            met = {"<=": v <= limit, ">=": v >= limit, "=": v == limit}[op] and "yes" or "NO"
    print(f"{label:44} {show(bm):>10} {show(cm):>10} {show(ratio):>9} {len(c):>3}  {target:18} {met}")
    for build in ("base", "cand"):
        for e in errors(key, build, bench):
            notes.append(f"{build} {bench}: {e}")
# The generated worlds must be the same for the generation figures to compare.
for key in ("gen1024_1", "gen1024_4", "gen2048_1", "gen2048_4"):
    bench = "BM_genre_generation/" + key[-1]
    d = {build: {(v.get(bench) or {}).get("digest_hi", 0) * 2**32 + (v.get(bench) or {}).get("digest_lo", 0)
                 for v in figures(key, build)} for build in ("base", "cand")}
    if d["base"] and d["cand"] and d["base"] != d["cand"]:
        notes.append(f"{key}: the builds made different worlds (digests {sorted(d['base'])} / {sorted(d['cand'])})")
if notes:
    print()
    for n in sorted(set(notes)):
        print("note:", n)
PY
echo "runs in $out" >&2
