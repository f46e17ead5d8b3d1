// Common base of everything that drives from tile to tile: a map object with a direction
// and a drawing lane, and the step geometry of diagonal tiles set from the pak set and the loaded game.
#pragma once

#include "dataobj/ribi.h"
#include "jorobj.h"
#include "jortypes.h"

class vehicle_base_t : public obj_t {
public:
    vehicle_base_t() { set_flag(is_vehicle); }
    explicit vehicle_base_t(koord3d pos) : obj_t(pos) { set_flag(is_vehicle); }

    // The lane (0 to 7) in which the object is drawn; 5 to 7 stand for no lane on the ground.
    virtual uint8 get_disp_lane() const { return 1; }
    // An aircraft above the ground (flying or circling); ground vehicles never are.
    virtual bool is_flying() const { return false; }
    // The vehicle's screen offset within its tile at a raster width.
    void get_screen_offset(int& x, int& y, int raster_width) const {
        x = y = 0;
        add_screen_offset(x, y, raster_width);
    }
    // Takes the vehicle off its tile without deleting it.
    virtual void leave_tile();

    // The current direction bits.
    ribi_t::ribi direction = ribi_t::none;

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
