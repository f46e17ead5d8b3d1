// A vehicle of a road convoy (buses, lorries): its route cost and target test, the lanes it is
// drawn on, the road and stop positions it reserves, and its savegame record. Entry tests run
// every frame for the leading vehicle and allocate nothing.
#pragma once

#include "vehicle/overtaker.h"
#include "vehicle/vehicle.h"

class road_vehicle_t : public vehicle_t {
public:
    road_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn);
    // Reads the vehicle from its convoy's record; a descriptor missing from the pak set is
    // replaced by the best match for the freight and speed.
    road_vehicle_t(loadsave_t* file, bool is_first, bool is_last);
    // Releases every road reservation first.
    ~road_vehicle_t() override;

    typ get_typ() const override { return road_vehicle; }
    waytype_t get_waytype() const override { return road_wt; }

    using vehicle_t::check_next_tile;
    // A road with a speed above 0, electrified for electric vehicles.
    bool check_next_tile(const grund_t* bd) const override;
    // 1 on a road at least as fast as max_speed, up to 4 on slower ones; busy roads and
    // climbs cost more; no road 65535.
    int get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) override;
    uint32 get_cost_upslope() const override { return 15; }
    // The farthest free tile of the target stop, long enough for the convoy, reached from prev_gr.
    bool is_target(const grund_t* gr, const grund_t* prev_gr) override;
    // Releases the target stop's positions and searches a route to ziel.
    bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
    using vehicle_t::can_enter_tile;
    // The road rules for the leading vehicle entering gr (road_vehicle_entry.cc); a refusal of
    // its own check (second_check_count 0) releases every lane it holds.
    bool can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8 second_check_count) override;
    void enter_tile(grund_t* gr) override;
    void leave_tile() override;
    void set_convoi(convoi_t* c) override;
    void rotate90() override;
    void rdwr_from_convoi(loadsave_t* file) override;

    // Lane 1 or 3 by the direction and the side of traffic.
    void calc_disp_lane();
    // Finds and reserves a free position in the crowded target stop at a choose sign at route
    // index index; false with restart_speed set when the convoy must wait.
    bool choose_route(sint32& restart_speed, ribi_t::ribi start_direction, uint16 index);
    // Releases every road reservation this vehicle holds.
    void unreserve_all_tiles();
    // Claims the road on gr for the passage from pos_prev to pos_next (remembered for release).
    bool reserve_tile(grund_t* gr);

    // ---- lanes (road_vehicle_lanes.cc)
    overtaker_t* get_overtaker() override;
    bool is_overtaking() const override;
    // The tile offset plus the lane: the left-hand traffic offset and the passing lane from
    // the convoy's overtaking counter (its previous value with prev_based).
    void get_screen_offset(int& xoff, int& yoff, sint16 raster_width, bool prev_based) const;
    using vehicle_base_t::get_screen_offset;
    void add_screen_offset(int& x, int& y, int raster_width) const override;
    // Repaints the place the vehicle was drawn at before its lane changed.
    void refresh();
    // The first road user driving on the other lane alongside the convoy (searched from the
    // route index plus offset back to its tail, or only that top tile); null when none. Only
    // the leading vehicle answers.
    vehicle_base_t* other_lane_blocked(bool only_search_top = false, sint8 offset = 0) const;
    vehicle_base_t* other_lane_blocked_offset() const { return other_lane_blocked(false, 1); }

    halthandle_t get_target_halt() const { return target_halt; }
    bool has_target_halt() const override { return target_halt.is_bound(); }
    koord3d get_pos_prev() const { return pos_prev; }
    const vector_tpl<koord3d>& get_reserving_tiles() const { return reserving_tiles; }

private:
    // ---- entry rules (road_vehicle_entry.cc)
    // The rules themselves: lights, signs, lanes, crossings, junctions, overtaking, yielding.
    bool check_road_rules(const grund_t* gr, sint32& restart_speed, uint8 second_check_count);

    // Reserves (or releases) target_halt's positions on the last tiles of the convoy's route.
    void reserve_target_positions(bool reserve);

    koord3d last_stop_for_intersection = koord3d::invalid;
    vector_tpl<koord3d> reserving_tiles;
    koord3d pos_prev = koord3d::invalid;
    halthandle_t target_halt;
};
