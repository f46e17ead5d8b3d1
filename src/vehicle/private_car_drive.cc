// Stand-in until city car driving lands (replace this file wholesale): the car stands still
// and counts down its lifetime.
#include "vehicle/private_car.h"

#include <algorithm>
#include <climits>

sync_result private_car_t::sync_step(uint32 delta_t) {
    time_to_life = (sint32)std::max<sint64>((sint64)time_to_life - delta_t, INT32_MIN);
    return time_to_life > 0 ? SYNC_OK : SYNC_DELETE;
}

grund_t* private_car_t::hop_check() {
    return nullptr;
}

void private_car_t::hop(grund_t* to) {
    vehicle_base_t::hop(to);
}

void private_car_t::enter_tile(grund_t* gr) {
    vehicle_base_t::enter_tile(gr);
}

void private_car_t::leave_tile() {
    vehicle_base_t::leave_tile();
}
