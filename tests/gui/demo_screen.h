// The off-screen frame with the fixed-metric font and the demo set loaded that golden-frame suites
// draw on: opened once for a suite (the set costs more than a test to load) and closed after it,
// with the tile sizes that the set's paks changed put back for the suites that follow.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../demo_pakset.h"
#include "../display/display_fixture.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "display/jorgraph.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"
#include "utils/log_capture.h"

namespace demo_screen {

inline std::string font;
inline sint16 saved_raster = 0;
inline sint16 saved_tile_raster = 0;

// Starts the w x h frame (tag names its font file) and loads the demo set.
inline void open(int w, int h, const std::string& tag) {
    saved_raster = display_get_base_raster_width();
    saved_tile_raster = current_tile_raster_width;
    font = gui_kit::start_screen(w, h, tag);
    log_capture_t log(4);
    ASSERT_TRUE(demo_pakset::load());
    ASSERT_TRUE(obj_reader_t::finish_loading());
}

inline void close() {
    ground_desc_t::world = nullptr;
    gui_kit::stop_screen(font);
    demo_pakset::unload();
    display_set_base_raster_width(saved_raster);
    current_tile_raster_width = saved_tile_raster;
}

// Closes the test's windows and opens the clip to the whole frame again.
inline void end_test() {
    destroy_all_win(true);
    process_kill_list();
    display_set_clip_wh(0, 0, display_get_width(), display_get_height(), 0);
}

// Clears the whole frame to black.
inline void clear() {
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
}

} // namespace demo_screen
