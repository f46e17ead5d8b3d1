#include "vehicle/jorvehicle.h"

#include "boden/grund.h"
#include "jorworld.h"

uint16 vehicle_base_t::diagonal_multiplier = 724;
uint16 vehicle_base_t::old_diagonal_multiplier = 724;
uint16 vehicle_base_t::diagonal_vehicle_steps_per_tile = 181;
uint16 vehicle_base_t::old_diagonal_vehicle_steps_per_tile = 181;

void vehicle_base_t::set_diagonal_multiplier(uint32 multiplier, uint32 old_multiplier) {
    // A zero multiplier would divide by zero; keep the previous geometry then.
    if (multiplier != 0) {
        diagonal_multiplier = (uint16)multiplier;
        diagonal_vehicle_steps_per_tile = (uint16)(130560U / multiplier + 1);
    }
    if (old_multiplier != 0) {
        old_diagonal_multiplier = (uint16)old_multiplier;
        old_diagonal_vehicle_steps_per_tile = (uint16)(130560U / old_multiplier + 1);
    }
}

void vehicle_base_t::leave_tile() {
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (gr) gr->obj_remove(this);
}
