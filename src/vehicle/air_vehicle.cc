#include "vehicle/air_vehicle.h"

#include "boden/grund.h"
#include "boden/wege/runway.h"
#include "descriptor/way_desc.h"

namespace {
const runway_t* as_runway(const weg_t* w) {
    return w && w->get_desc() && w->get_desc()->get_styp() == type_runway ? dynamic_cast<const runway_t*>(w)
                                                                          : nullptr;
}
} // namespace

air_vehicle_t::air_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
    : vehicle_t(pos, desc, player) {
    cnv = cn;
}

bool air_vehicle_t::check_next_tile(const grund_t* bd) const {
    switch (state) {
    case taxiing:
    case looking_for_parking:
    case taxiing_to_halt: {
        const weg_t* w = bd->get_weg(air_wt);
        return w && w->get_max_speed() != 0;
    }
    default:
        return true;
    }
}

ribi_t::ribi air_vehicle_t::get_ribi(const grund_t* gr) const {
    switch (state) {
    case taxiing:
    case looking_for_parking:
        return gr->get_weg_ribi(air_wt);
    case departing:
    case landing: {
        const ribi_t::ribi r = gr->get_weg_ribi(air_wt);
        return r == ribi_t::none ? (ribi_t::ribi)ribi_t::all : r;
    }
    case taxiing_to_halt: {
        const weg_t* w = gr->get_weg(air_wt);
        if (!w) return ribi_t::none;
        const ribi_t::ribi mask = w->get_ribi_maske();
        return mask ? (ribi_t::ribi)(w->get_ribi_unmasked() & mask) : w->get_ribi_unmasked();
    }
    default:
        return ribi_t::all;
    }
}

int air_vehicle_t::get_cost(const grund_t*, const weg_t* w, sint32, ribi_t::ribi) {
    const runway_t* runway = as_runway(w);
    if (state == flying) {
        if (!w) return 1;
        return runway ? 0 : 25;
    }
    if (runway) return 2 + 9 * (int)runway->get_reservation_count();
    return w ? 3 : 2;
}

bool air_vehicle_t::is_target(const grund_t* gr, const grund_t*) {
    const runway_t* runway = as_runway(gr->get_weg(air_wt));
    if (!runway) return false;
    const ribi_t::ribi r = runway->get_ribi_unmasked();
    return ribi_t::is_single(r) && (r & approach_dir) != 0;
}
