#include "gui/enlarge_map_frame.h"

enlarge_map_frame_t::enlarge_map_frame_t() : gui_frame_t("enlarge map") {}
