#include "gui/factory_edit.h"

factory_edit_frame_t::factory_edit_frame_t(player_t* player)
    : gui_frame_t("factorybuilder", player), player(player) {}
