#include "jorline.h"

#include "dataobj/schedule.h"
#include "jorconvoi.h"

jorline_t::jorline_t(player_t* owner, schedule_t* schedule) : owner(owner), schedule(schedule) {
    self = linehandle_t(this);
}

jorline_t::~jorline_t() {
    self.detach();
    delete schedule;
}

void jorline_t::check_freight() {
    for (convoihandle_t cnv : convoys) {
        if (cnv.is_bound()) cnv->check_freight();
    }
}
