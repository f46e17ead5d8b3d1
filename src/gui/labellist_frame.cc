#include "gui/labellist_frame.h"

labellist_frame_t::labellist_frame_t() : gui_frame_t("labellist_title") {}
