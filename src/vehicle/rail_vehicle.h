// A vehicle of a rail convoy: trains on track and trams on track in roads; the monorail, maglev
// and narrow-gauge vehicles derive from it with their own way type. The leading vehicle
// reserves the track block by block and judges the signals ahead; a reservation walk costs one
// step per route tile and never recurses.
#pragma once

#include "halthandle_t.h"
#include "vehicle/vehicle.h"

class route_t;
class schedule_t;
class signal_t;

class rail_vehicle_t : public vehicle_t {
public:
    // A new vehicle of a depot or builder, bound to cn.
    rail_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn);
    // Reads the vehicle from its convoy's record; a missing descriptor is replaced by the best
    // match for wt (the kind being loaded), consecutive wagons reusing the last replacement.
    rail_vehicle_t(loadsave_t* file, bool is_first, bool is_last, waytype_t wt = track_wt);
    // The leading vehicle gives up the reservation ahead; the track underneath is freed.
    ~rail_vehicle_t() override;

    typ get_typ() const override { return rail_vehicle; }
    waytype_t get_waytype() const override { return track_wt; }
    // A new empty schedule of the kind this vehicle follows (trams have their own).
    virtual schedule_t* generate_new_schedule() const;

    using vehicle_t::check_next_tile;
    // A track of the vehicle's way type the convoy may use; see the coupling form.
    bool check_next_tile(const grund_t* bd) const override { return check_next_tile(bd, false); }
    // The tile test of hops and route searches. While a waiting train searches a platform
    // (target_halt set) it also refuses the end of the choose area and track held by others,
    // except, when coupling, the track under a partner that may be coupled to.
    bool check_next_tile(const grund_t* bd, bool coupling) const override;
    // 1 on a track at least as fast as max_speed, up to 4 on slower ones; climbs cost more;
    // no track 999.
    int get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) override;
    uint32 get_cost_upslope() const override { return 25; }
    // The front tile of a free platform of target_halt long enough for the convoy.
    bool is_target(const grund_t* gr, const grund_t* prev_gr) override;
    // Searches from start to ziel, extended along the platform by the convoy's length (or to
    // its end with advance_to_end); forgets target_halt and the reservation index.
    bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
    // Books traffic on the way; the leading vehicle reserves the track it enters.
    void enter_tile(grund_t* gr) override;
    // The last vehicle frees the track behind the train and sets its signal to stop.
    void leave_tile() override;
    // A leading vehicle changing convoys gives up the reservation ahead; one joining a convoy
    // after loading reserves again what the convoy held.
    void set_convoi(convoi_t* c) override;

    using vehicle_t::can_enter_tile;
    // The leading vehicle's entry test with block reservation, crossings, couplings and the
    // signals within three tiles.
    bool can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8 second_check_count) override;

    // Reserves (or releases) the track along route from start_index. A positive count lets
    // the walk pass that many signals; 0 stops at the first one. A failed reservation is rolled
    // back. A release without force_unreserve stops at the end of the convoy's own track;
    // use_vector records reserved tiles in the convoy's reserved_tiles. Sets the convoy's next
    // reservation index; next_signal_index and next_crossing_index are the route indices of
    // the first signal and crossing met (INVALID_INDEX when none). Releasing answers false.
    bool block_reserver(const route_t* route, uint16 start_index, uint16& next_signal_index,
                        uint16& next_crossing_index, int count, bool reserve, bool force_unreserve,
                        bool use_vector = false) const;

    // ---- signals (rail_vehicle_signal.cc)
    // Whether the train may pass the signal at route index next_block; reserves the block
    // beyond it and moves the convoy's stop index.
    bool is_signal_clear(uint16 next_block, sint32& restart_speed);
    // Clears only when the next signal clears too.
    bool is_pre_signal_clear(signal_t* sig, uint16 next_block, sint32& restart_speed);
    // Lets the train into a free block even when the next signal is at stop.
    bool is_priority_signal_clear(signal_t* sig, uint16 next_block, sint32& restart_speed);
    // Judged at once while waiting, else asked of the convoy's next step.
    bool is_longblock_signal_clear(signal_t* sig, uint16 next_block, sint32& restart_speed);
    // Clears when the way to a following signal can be reserved, across the next schedule
    // legs; costs route searches, so it runs at most once per convoy step.
    bool check_longblock_signal(signal_t* sig, uint16 next_block, sint32& restart_speed);
    // May send a waiting train to another free platform (or a coupling partner) of its
    // target stop; searches at most max_choose_route_steps nodes.
    bool is_choose_signal_clear(signal_t* sig, uint16 start_block, sint32& restart_speed);

    // ---- coupling with a train loading ahead (rail_vehicle_couple.cc)
    // Looks along route from start_index, over tiles free or held by this convoy and never past
    // a signal, for a partner to couple with; on success reserves the tiles up to it and gives
    // the route index and the step within that tile where this train stops behind it.
    bool can_couple(const route_t* route, uint16 start_index, uint16& coupling_index, uint8& coupling_steps);
    // Target test of a search with coupling: gr (reached from prev_gr) is a tile of target_halt
    // holding a partner with room behind it on the platform for this whole chain.
    bool is_coupling_target(const grund_t* gr, const grund_t* prev_gr, sint16& coupling_steps) override;
    // The vehicle on gr this convoy may couple with, in out; false when gr's rail vehicles end
    // the search (one of them neither loading nor a partner of this convoy's schedule).
    bool find_coupling_partner(const grund_t* gr, const vehicle_t*& out) const;

    halthandle_t get_target_halt() const { return target_halt; }
    void set_target_halt(halthandle_t h) { target_halt = h; }

    // The descriptor the last loaded vehicle had or got; forgotten at each convoy's first.
    static inline const vehicle_desc_t* last_loaded_desc = nullptr;

protected:
    // The stop a choose signal or coupling search aims at; cleared by every route search.
    halthandle_t target_halt;

private:
    // Sets the convoy's stop at the lower of the indices.
    void set_stop_before(uint16 next_signal, uint16 next_crossing) const;
    // The signal object on the ground at route index i, or null.
    signal_t* signal_at(uint16 i) const;
};
