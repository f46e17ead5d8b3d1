#include "dataobj/scenario.h"

#include "dataobj/koord.h"
#include "dataobj/loadsave.h"

void scenario_t::rdwr(loadsave_t* file) {
    (void)welt;
    file->rdwr_short(what_scenario);
    if (file->get_version_int() < 111005) {
        uint32 old_value = 0;
        sint64 old_amount = 0;
        koord old_pos = koord::invalid;
        file->rdwr_long(old_value);
        file->rdwr_longlong(old_amount);
        old_pos.rdwr(file);
    }
    if (file->is_loading()) {
        if (is_scripted()) {
            file->set_error("scenario_t::rdwr",
                            "the savegame runs a scripted scenario, which cannot be restored");
        }
        what_scenario = INACTIVE;
    }
}
