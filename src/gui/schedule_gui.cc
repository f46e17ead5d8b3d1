#include "gui/schedule_gui.h"

#include "dataobj/loadsave.h"

schedule_gui_t::schedule_gui_t(schedule_t* schedule, player_t* player, convoihandle_t cnv)
    : gui_frame_t("Fahrplan", player), schedule(schedule), player(player), cnv(cnv) {}

void schedule_gui_t::rdwr(loadsave_t* file) {
    if (file->is_loading()) destroy_win(this);
}
