#include "gui/convoi_frame.h"

convoi_frame_t::convoi_frame_t(player_t* player) : gui_frame_t("cl_title", player), player(player) {}
