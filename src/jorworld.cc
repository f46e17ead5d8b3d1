#include "jorworld.h"

#include "jorintr.h"

karte_t* karte_t::world = nullptr;

karte_t::karte_t() {
    world = this;
}

karte_t::~karte_t() {
    if (world == this) world = nullptr;
}

void karte_t::sync_step(uint32 delta_t, bool do_sync_step, bool display) {
    if (delta_t > 10000) delta_t = 10000;
    if (do_sync_step) ticks += delta_t;
    if (display) {
        intr_refresh_display(dirty);
        dirty = false;
    }
}

void karte_t::set_date(sint32 year, sint32 month, uint8 s) {
    last_year = year;
    last_month = month;
    season = s;
}
