// A vehicle of a convoy: a moving map object that belongs to its convoy, not to its tile, and
// the driver its route searches ask. So far what the vehicle builder and route searches need.
#pragma once

#include "dataobj/test_driver.h"
#include "vehicle/jorvehicle.h"

class convoi_t;
class player_t;
class vehicle_desc_t;

class vehicle_t : public vehicle_base_t, public test_driver_t {
public:
    // The empty vehicle a savegame fills.
    vehicle_t();
    // A new vehicle for a depot or builder, bought in the world's current month.
    vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player);

    // Each kind drives on its own way type.
    waytype_t get_waytype() const override = 0;
    // Convoy vehicles are never removed with the removal tool.
    const char* is_deletable(const player_t* p) override;

    using test_driver_t::check_next_tile;
    // Whether the vehicle may enter gr; every kind decides, the base refuses.
    bool check_next_tile(const grund_t*) const override { return false; }
    // The ground's way directions for the vehicle's way type, one-way masks applied.
    ribi_t::ribi get_ribi(const grund_t* gr) const override;
    // Step costs and targets belong to each kind; the base pays 1 a tile and has no target.
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    bool is_target(const grund_t*, const grund_t*) override { return false; }

    const vehicle_desc_t* get_desc() const { return desc; }
    convoi_t* get_convoi() const { return cnv; }
    // Binds the vehicle to a convoy; null unbinds.
    virtual void set_convoi(convoi_t* c) { cnv = c; }
    // The world month in which the vehicle was bought.
    sint32 get_purchase_time() const { return purchase_time; }
    // Whether the vehicle needs electrified ways (its engine, as long as it has no convoy).
    bool needs_electrification() const;

    void set_leading(bool v) { leading = v; }
    void set_last(bool v) { last = v; }
    bool is_leading() const { return leading; }
    bool is_last() const { return last; }
    bool get_smoke() const { return smoke; }
    void set_driven() { has_driven = true; }
    bool get_has_driven() const { return has_driven; }

    // Index of the next route tile.
    uint16 route_index = 1;
    // Speed units; unlimited until the first way sets it.
    sint32 speed_limit;
    // Weight with cargo in kilograms.
    uint32 sum_weight = 10;
    sint16 current_friction = 4;
    uint16 total_freight = 0;
    ribi_t::ribi previous_direction = ribi_t::none;
    // Where the vehicle last loaded.
    koord3d last_stop_pos = koord3d(0, 0, 0);

protected:
    const vehicle_desc_t* desc = nullptr;
    convoi_t* cnv = nullptr;
    sint32 purchase_time = 0;
    bool leading = false;
    bool last = false;
    bool smoke = true;
    bool check_for_finish = false;
    bool has_driven = false;
};
