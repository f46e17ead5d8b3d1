#include "gui/climate_gui.h"

climate_gui_t::climate_gui_t(settings_t* settings) : gui_frame_t("Climate Control"), settings(settings) {}
