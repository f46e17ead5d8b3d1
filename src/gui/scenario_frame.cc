#include "gui/scenario_frame.h"

scenario_frame_t::scenario_frame_t() : gui_frame_t("Load scenario") {}
