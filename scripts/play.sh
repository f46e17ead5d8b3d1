#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/game -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOR_TESTS=OFF -DJOR_BENCH=OFF
cmake --build build/game --target jorvalund jorvalund_data
exec build/game/jorvalund "$@"
