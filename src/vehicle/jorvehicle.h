// Common base of everything that drives from tile to tile. So far only the step geometry
// of diagonal tiles, which the settings record sets from the pak set and the loaded game.
#pragma once

#include "jortypes.h"

class vehicle_base_t {
public:
    // Stores the pak set's diagonal multiplier and the one of the loaded game, and derives
    // the steps per diagonal tile of both (130560 / multiplier + 1).
    static void set_diagonal_multiplier(uint32 multiplier, uint32 old_multiplier);
    static uint16 get_diagonal_multiplier() { return diagonal_multiplier; }
    static uint16 get_diagonal_vehicle_steps_per_tile() { return diagonal_vehicle_steps_per_tile; }
    static uint16 get_old_diagonal_vehicle_steps_per_tile() { return old_diagonal_vehicle_steps_per_tile; }

private:
    static uint16 diagonal_multiplier;
    static uint16 old_diagonal_multiplier;
    static uint16 diagonal_vehicle_steps_per_tile;
    static uint16 old_diagonal_vehicle_steps_per_tile;
};
