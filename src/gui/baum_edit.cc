#include "gui/baum_edit.h"

baum_edit_frame_t::baum_edit_frame_t(player_t* player)
    : gui_frame_t("baum builder", player), player(player) {}
