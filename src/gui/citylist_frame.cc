#include "gui/citylist_frame.h"

citylist_frame_t::citylist_frame_t() : gui_frame_t("tl_title") {}
