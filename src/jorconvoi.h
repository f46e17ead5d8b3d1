// A convoy: a train of vehicles with a name and an owner. So far what the speed records read,
// the world's periodic calls and what stops read (schedule, goods categories, loading state);
// driving and loading build on this class. The convoy owns its schedule, no vehicles yet.
#pragma once

#include <string>

#include "dataobj/schedule.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "tpl/minivec_tpl.h"
#include "tpl/vector_tpl.h"

class player_t;
class vehicle_t;

class convoi_t {
public:
    convoi_t(player_t* owner, const char* name) : owner(owner), name(name ? name : "") {}
    ~convoi_t() { delete schedule; }
    convoi_t(const convoi_t&) = delete;
    convoi_t& operator=(const convoi_t&) = delete;

    // The first vehicle; a convoy passed to the speed records has at least one.
    vehicle_t* front() const { return vehicles.empty() ? nullptr : vehicles[0]; }
    void add_vehicle(vehicle_t* v) { vehicles.append(v); }

    // The world's step, month and year calls (no state machine yet).
    void step() {}
    void new_month() {}
    void new_year() {}

    // Convoy states; only the route search and loading are entered so far.
    enum states { INITIAL = 0, ROUTING_1 = 2, LOADING = 7, COUPLED_LOADING = 18 };
    static constexpr states STATE_ROUTING_1 = ROUTING_1;
    // Searches a new route at the next step.
    void suche_neue_route() {
        state = STATE_ROUTING_1;
        wait_lock = 0;
    }
    states get_state() const { return state; }
    void set_state(states s) { state = s; }

    // The schedule the convoy follows (owned; null until it has one). Replacing deletes the old.
    schedule_t* get_schedule() const { return schedule; }
    void set_schedule(schedule_t* s) {
        if (s != schedule) delete schedule;
        schedule = s;
    }
    // The goods category indices the convoy's vehicles carry, each once.
    const minivec_tpl<uint8>& get_goods_catg_index() const { return goods_catg_index; }
    void add_goods_catg_index(uint8 catg_index) { goods_catg_index.append_unique(catg_index); }
    // The stop's loading pass for this convoy (unloading and loading come with the vehicles).
    void hat_gehalten(halthandle_t) {}
    // Drops cargo whose route has gone (nothing to drop until vehicles carry cargo).
    void check_freight() {}

    // On the passing lane: tiles left to overtake (the lane logic comes with driving).
    bool is_overtaking() const { return tiles_overtaking > 0; }
    void set_tiles_overtaking(sint8 v) { tiles_overtaking = v; }
    // The current speed in speed units.
    sint32 get_akt_speed() const { return akt_speed; }
    void set_akt_speed(sint32 v) { akt_speed = v; }

    const char* get_name() const { return name.c_str(); }
    player_t* get_owner() const { return owner; }

private:
    player_t* owner;
    std::string name;
    vector_tpl<vehicle_t*> vehicles;
    states state = INITIAL;
    schedule_t* schedule = nullptr;
    minivec_tpl<uint8> goods_catg_index;
    sint32 wait_lock = 0;
    sint32 akt_speed = 0;
    sint8 tiles_overtaking = 0;
};
