#include "gui/factorylist_frame.h"

factorylist_frame_t::factorylist_frame_t() : gui_frame_t("fl_title") {}
