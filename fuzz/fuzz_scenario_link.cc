// Feeds bytes as the target of a link clicked in the scenario information window of a small
// world (positions, "script:" expressions without a running script, tab names): whatever it
// reads, nothing reads outside the map and the shown tab is one of the window's.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "boden/boden.h"
#include "dataobj/scenario.h"
#include "gui/jorwin.h"
#include "gui/scenario_info.h"
#include "jorworld.h"
#include "offscreen_screen.h"

namespace {
karte_t* world = nullptr;
scenario_info_t* window = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    offscreen_screen::init("scenario_link");
    world = new karte_t();
    world->init_tiles(16, 12);
    for (sint16 y = 0; y < 12; y++) {
        for (sint16 x = 0; x < 16; x++) {
            world->access(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        }
    }
    auto* scenario = new scenario_t(world);
    scenario->info_text = "<p>info</p>";
    world->set_scenario(scenario);
    win_set_world(world);
    window = new scenario_info_t();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string target(reinterpret_cast<const char*>(data), size);
    window->action_triggered(nullptr, value_t(target.c_str()));
    const int tab = window->get_tabs().get_active_tab_index();
    if (tab < 0 || tab >= window->get_tabs().get_count()) abort();
    return 0;
}
