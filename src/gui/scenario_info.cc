#include "gui/scenario_info.h"

#include <cstring>

scenario_info_t::scenario_info_t() : gui_frame_t("Scenario") {}

void scenario_info_t::open_tab(const char* tab) {
    static const char* const tabs[] = {"info", "goal", "rules", "result", "about", "debug"};
    if (!tab) return;
    for (const char* t : tabs) {
        if (strcmp(t, tab) == 0) tab_name = t;
    }
}
