#include "gui/money_frame.h"

#include "dataobj/loadsave.h"
#include "player/jorplay.h"

money_frame_t::money_frame_t(player_t* player) : gui_frame_t("Finanzen", player), player(player) {}

uint32 money_frame_t::get_rdwr_id() {
    return uint32(magic_finances_t + (player ? player->get_player_nr() : 0));
}

void money_frame_t::rdwr(loadsave_t* file) {
    if (file->is_loading() && !player) destroy_win(this);
}
