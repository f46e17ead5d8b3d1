#include "gui/depot_frame.h"

#include "jordepot.h"
#include "player/jorplay.h"

depot_frame_t::depot_frame_t(depot_t* depot)
    : gui_frame_t(depot->get_name(), depot->get_owner()), depot(depot), icnv((int)depot->convoi_count() - 1) {
    depot->clear_command_pending();
}

void depot_frame_t::activate_convoi(convoihandle_t cnv) {
    icnv = -1;
    for (unsigned i = 0; i < depot->convoi_count(); i++) {
        if (depot->get_convoi(i) == cnv) icnv = (int)i;
    }
    update_data();
}
