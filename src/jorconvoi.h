// A convoy: a train of vehicles with a name and an owner. So far what the speed records read and
// the world's periodic calls; schedules, driving and loading build on this class. The convoy
// owns no vehicles yet.
#pragma once

#include <string>

#include "tpl/vector_tpl.h"

class player_t;
class vehicle_t;

class convoi_t {
public:
    convoi_t(player_t* owner, const char* name) : owner(owner), name(name ? name : "") {}

    // The first vehicle; a convoy passed to the speed records has at least one.
    vehicle_t* front() const { return vehicles.empty() ? nullptr : vehicles[0]; }
    void add_vehicle(vehicle_t* v) { vehicles.append(v); }

    // The world's step, month and year calls (no state machine yet).
    void step() {}
    void new_month() {}
    void new_year() {}

    const char* get_name() const { return name.c_str(); }
    player_t* get_owner() const { return owner; }

private:
    player_t* owner;
    std::string name;
    vector_tpl<vehicle_t*> vehicles;
};
