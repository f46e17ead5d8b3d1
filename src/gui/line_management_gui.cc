#include "gui/line_management_gui.h"

#include "dataobj/loadsave.h"

line_management_gui_t::line_management_gui_t(linehandle_t line, player_t* player)
    : gui_frame_t("Fahrplan", player), line(line), player(player) {}

void line_management_gui_t::rdwr(loadsave_t* file) {
    if (file->is_loading()) destroy_win(this);
}
