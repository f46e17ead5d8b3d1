// Stand-in until city car lanes and overtaking land (replace this file wholesale): a city car
// never overtakes, sees no other lane and keeps its cross-lane request as set.
#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/citycar_desc.h"
#include "jorworld.h"
#include "vehicle/private_car.h"

bool private_car_t::can_overtake(overtaker_t*, sint32, sint16) {
    return false;
}

void private_car_t::refresh(sint8, sint8) {}

uint16 private_car_t::get_speed_limit() const {
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    const weg_t* w = gr ? gr->get_weg(road_wt) : nullptr;
    if (!w || !desc) return 0;
    return (uint16)std::min<sint32>(desc->get_topspeed(), w->get_max_speed() * 64 / 5);
}

void private_car_t::yield_lane_space() {}

bool private_car_t::get_next_cross_lane() {
    return next_cross_lane;
}

void private_car_t::set_next_cross_lane(bool n) {
    next_cross_lane = n;
}

vehicle_base_t* private_car_t::other_lane_blocked(bool) const {
    return nullptr;
}

void private_car_t::update_lanes_on_entry(strasse_t*) {}
