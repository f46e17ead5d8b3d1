#include "gui/halt_list_frame.h"

halt_list_frame_t::halt_list_frame_t(player_t* player) : gui_frame_t("hl_title", player), player(player) {}
