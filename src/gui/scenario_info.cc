#include "gui/scenario_info.h"

scenario_info_t::scenario_info_t() : gui_frame_t("Scenario") {}
