#include "jorworld.h"

#include "jorintr.h"
#include "jordebug.h"

#include <cstring>

karte_t* karte_t::world = nullptr;

karte_t::karte_t() {
    world = this;
}

karte_t::~karte_t() {
    // Grounds and objects look the world up while they are deleted.
    plan.reset();
    if (world == this) world = nullptr;
}

void karte_t::init_tiles(sint16 w, sint16 h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w > 32766) w = 32766;
    if (h > 32766) h = 32766;
    plan.reset();
    size_x = w;
    size_y = h;
    const size_t tiles = (size_t)w * (size_t)h;
    const size_t points = (size_t)(w + 1) * (size_t)(h + 1);
    plan.reset(new planquadrat_t[tiles]);
    grid_hgts.reset(new sint8[points]);
    water_hgts.reset(new sint8[tiles]);
    memset(grid_hgts.get(), get_groundwater(), points);
    memset(water_hgts.get(), get_groundwater(), tiles);
    settings.set_size_x(w);
    settings.set_size_y(h);
    records.clear_speed_records();
}

sint8 karte_t::max_hgt(koord k) const {
    const sint8 a = lookup_hgt(k), b = lookup_hgt(k + koord(1, 0)), c = lookup_hgt(k + koord(0, 1)),
                d = lookup_hgt(k + koord(1, 1));
    sint8 m = a > b ? a : b;
    if (c > m) m = c;
    return d > m ? d : m;
}

uint8 karte_t::sp2num(const player_t* player) const {
    if (player == nullptr) return 15;
    for (uint8 i = 0; i < 16; i++) {
        if (players[i] == player) return i;
    }
    dbg->fatal("karte_t::sp2num()", "called with an invalid player!");
}

sint64 karte_t::get_finance_history_month(int month, int index) const {
    if (month < 0 || month > 1 || index < 0 || index >= MAX_WORLD_COST) return 0;
    return finance_history_month[month][index];
}

void karte_t::set_finance_history_month(int month, int index, sint64 value) {
    if (month < 0 || month > 1 || index < 0 || index >= MAX_WORLD_COST) return;
    finance_history_month[month][index] = value;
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
