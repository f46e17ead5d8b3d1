#include "gui/color_gui.h"

color_gui_t::color_gui_t() : gui_frame_t("Helligk.") {}
