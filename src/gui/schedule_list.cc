#include "gui/schedule_list.h"

schedule_list_gui_t::schedule_list_gui_t(player_t* player)
    : gui_frame_t("Line Management", player), player(player) {}

void schedule_list_gui_t::show_lineinfo(linehandle_t l) {
    line = l;
    if (l.is_bound()) tab = l->get_linetype();
}
