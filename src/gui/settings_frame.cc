#include "gui/settings_frame.h"

settings_frame_t::settings_frame_t(settings_t* settings) : gui_frame_t("Setting"), settings(settings) {}
