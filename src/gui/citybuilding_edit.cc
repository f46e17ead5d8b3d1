#include "gui/citybuilding_edit.h"

citybuilding_edit_frame_t::citybuilding_edit_frame_t(player_t* player)
    : gui_frame_t("citybuilding builder", player), player(player) {}
