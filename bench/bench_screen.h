// Benchmark helper: the renderer started on a 1920 x 1080 frame in memory instead of a window,
// with a one-character font, so drawing benchmarks run without a display server.
#pragma once

#include <string>
#include <vector>

#include "display/jorgraph.h"

namespace benchmark {
class State;
}
class way_desc_t;

namespace bench_screen {

constexpr int W = 1920, H = 1080;

// The frame the renderer draws into.
std::vector<PIXVAL>& pixels();

// Installs the in-memory frame as the renderer's window and starts the renderer on it.
void start_renderer();

// The folder of the demo pak set the build generates.
inline std::string pak_folder() {
    return std::string(JOR_BUILD_DIR) + "/pak/";
}

// The demo theme's interface skins, read before the pak set as the program does (the set's
// final check wants them).
inline std::string theme_pak() {
    return std::string(JOR_BUILD_DIR) + "/themes/jorvalund-skins.pak";
}

// Loads the demo pak set unless another benchmark of this program already has; false when it
// cannot be read.
bool load_demo_pakset();

// The demo set with its flat road of 100 km/h, for the way benchmarks; null after marking the
// benchmark skipped when either is missing.
const way_desc_t* demo_road(benchmark::State& state);

} // namespace bench_screen
