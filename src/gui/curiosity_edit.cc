#include "gui/curiosity_edit.h"

curiosity_edit_frame_t::curiosity_edit_frame_t(player_t* player)
    : gui_frame_t("curiosity builder", player), player(player) {}
