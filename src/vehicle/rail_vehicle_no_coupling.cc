// What the block reservation asks about coupling, answered "no coupling" until trains couple.
#include "jorconvoi.h"
#include "vehicle/rail_vehicle.h"

bool rail_vehicle_t::can_couple(const route_t*, uint16, uint16&, uint8&) {
    return false;
} // no coupling

bool convoi_t::can_start_coupling(convoi_t*) const {
    return false;
} // no coupling
