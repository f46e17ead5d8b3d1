#!/usr/bin/env bash
# Builds the test binary with ThreadSanitizer in build/tsan and runs the tests that draw, generate,
# load and save on several threads. Exits non-zero when a test fails or a data race is reported.
# Usage: scripts/tsan.sh [extra gtest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what this build needs beyond a bare system; apt-get runs only when something is missing.
packages=(g++ cmake ninja-build pkg-config ccache libtsan2 libsdl2-dev zlib1g-dev libbz2-dev
    libgtest-dev libgmock-dev googletest fonts-dejavu-core otf2bdf)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests whose code runs on several threads: the world view's strips (zoomed, four threads),
# terrain and world generation, savegame packing and unpacking, the free lists, the log, the
# freeing of a gone world behind the next one, the way search's snapshot that searches fill and
# the site search that judges sites on all threads, and a new world's trees built on all threads
# from their plan, and the towns' road searches run ahead on all threads.
# Only their files are compiled into this build's test binary (with the shared fixtures).
files='/(threaded_drawing|main_view|jorworld_terrain|jorworld_create|loadsave|savegame_unpacker'
files+='|freelist|grund_pixels|log|jorteardown|way_step_cache|jorworld_sites|baum_life|jorworld_identity)_test\.cc$'
filter='threaded_drawing_test.*:main_view_test.*:terrain_test.*:world_create_test.*'
filter+=':loadsave_file.*:savegame_unpacker.*:freelist_test.*:ground_pixels.*:log_file_test.*'
filter+=':world_teardown_test.*:way_step_cache_test.*:world_sites_generated_test.*'
filter+=':baum_life_test.a_planned_new_world_gets_the_trees_and_draws_of_planting_one_by_one'
filter+=':world_identity_test.eight_threads_give_the_same_world'
# This one reads the I/O thread's buffer positions while it writes them, on purpose.
filter+='-loadsave_file.only_one_stream_is_buffered'

# -O1 keeps the instrumented tests fast enough; the benchmarks are not built.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJOR_SANITIZE=OFF -DJOR_BENCH=OFF \
    "-DJOR_TEST_FILES=$files" \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" > build/tsan-configure.log 2>&1 ||
    { cat build/tsan-configure.log; exit 1; }
cmake --build build/tsan -j "$(nproc)" --target jorvalund_tests

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# A race fails the run at once: halt_on_error makes the process exit with exitcode.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
start=$(date +%s)
status=0
build/tsan/tests/jorvalund_tests --gtest_filter="$filter" --gtest_brief=1 "$@" || status=$?
echo "thread sanitizer: $(($(date +%s) - start)) s, exit code $status"
if [ "$status" -eq 66 ]; then
    echo "thread sanitizer reported a data race"
fi
exit "$status"
