#include "gui/loadfont_frame.h"

loadfont_frame_t::loadfont_frame_t() : gui_frame_t("Select display font") {}
