// Stand-in until city car lanes and overtaking land (replace this file wholesale): a city car
// never overtakes.
#include "vehicle/private_car.h"

bool private_car_t::can_overtake(overtaker_t*, sint32, sint16) {
    return false;
}

void private_car_t::refresh(sint8, sint8) {}
