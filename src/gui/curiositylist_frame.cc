#include "gui/curiositylist_frame.h"

curiositylist_frame_t::curiositylist_frame_t() : gui_frame_t("curlist_title") {}
