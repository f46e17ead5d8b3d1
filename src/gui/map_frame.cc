#include "gui/map_frame.h"

map_frame_t::map_frame_t() : gui_frame_t("Reliefkarte") {}
