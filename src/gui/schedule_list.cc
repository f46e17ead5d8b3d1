#include "gui/schedule_list.h"

#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "player/jorplay.h"

schedule_list_gui_t::schedule_list_gui_t(player_t* player)
    : gui_frame_t("Line Management", player), player(player) {}

void schedule_list_gui_t::show_lineinfo(linehandle_t l) {
    line = l;
    if (l.is_bound()) tab = l->get_linetype();
}

uint32 schedule_list_gui_t::get_rdwr_id() {
    return uint32(magic_line_management_t + (player ? player->get_player_nr() : 0));
}

void schedule_list_gui_t::rdwr(loadsave_t* file) {
    if (file->is_loading() && !player) destroy_win(this);
}
