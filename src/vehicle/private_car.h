// A city car: ownerless road traffic that wanders the road network tile by tile, obeys the
// road rules, changes lanes and overtakes, and vanishes when its lifetime runs out; with the
// registry of city car types and the dated list they are drawn from. Steps allocate nothing.
#pragma once

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"
#include "vehicle/overtaker.h"
#include "vehicle/road_user.h"

class cbuffer_t;
class citycar_desc_t;
class grund_t;
class loadsave_t;
class strasse_t;

class private_car_t : public road_user_t, public overtaker_t {
public:
    // ---- types and creation
    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(const citycar_desc_t* desc);
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const citycar_desc_t* find_desc(const char* name);
    // Rebuilds the list of kinds available in that month (0: every kind), ordered by
    // introduction, top speed and name so that every machine draws the same kind.
    static void build_timeline_list(uint16 month_now);
    static bool list_empty() { return liste_timeline.empty(); }
    static const weighted_vector_tpl<const citycar_desc_t*>& get_timeline_list() { return liste_timeline; }
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();
    // Enters the savegame reader of city cars (object types 65 and 41) with the object lists.
    static void register_loader();
    // Slots of the route ring in use: the setting citycar_max_look_forward clamped to 2..255.
    static uint8 get_look_forward();
    // Slots the route vector always holds.
    static constexpr uint8 ROUTE_SLOTS = 255;
    // Speed at which a car starts and restarts (3.75 km/h).
    static constexpr uint16 START_SPEED = 48;

    // A car of a kind drawn from the dated list on the road ground gr; the caller enters it
    // into the ground and the world's sync list. The one constructor of cities, the city step
    // and the add-car tool; target is accepted for them but unused: the car chooses its way
    // itself. The dated list must not be empty.
    explicit private_car_t(grund_t* gr, koord target = koord::invalid);
    // Reads a car; it joins the sync list only with a known kind (else the object list
    // drops it).
    explicit private_car_t(loadsave_t* file);
    // Leaves its crossing, releases its lane reservations and the sync list (when deleted
    // from outside) and uncounts itself.
    ~private_car_t() override;

    // ---- the object type grund_t::find<private_car_t>() searches for
    static constexpr typ obj_type = road_user;

    const char* get_name() const override { return "Verkehrsteilnehmer"; }
    typ get_typ() const override { return road_user; }
    // Turns the route ring, the reserved tiles and the previous tile with the map.
    void rotate90() override;
    // Saving leaves the live car unchanged; loading adds 1 to the speed.
    void rdwr(loadsave_t* file) override;
    void info(cbuffer_t& buf) const override;
    // The kind's image for the direction, or the empty image.
    void calc_image() override;
    bool is_stuck() override { return current_speed == 0; }
    overtaker_t* get_overtaker() override { return this; }
    bool is_overtaking() const override { return overtaker_t::is_overtaking(); }
    // Lane 1 or 3 by the direction and the side of traffic.
    void calc_disp_lane();
    // Drops every lane reservation the car holds (also called by the roads).
    void unreserve_all_tiles();

    // Driving and tile bookkeeping (defined in private_car_drive.cc).
    sync_result sync_step(uint32 delta_t) override;
    grund_t* hop_check() override;
    void hop(grund_t* to) override;
    void enter_tile(grund_t* gr) override;
    void leave_tile() override;
    // Overtaking (defined in private_car_lanes.cc).
    bool can_overtake(overtaker_t* other, sint32 other_speed, sint16 steps_other) override;
    void refresh(sint8 prev, sint8 current) override;

    const citycar_desc_t* get_desc() const { return desc; }
    uint16 get_current_speed() const { return current_speed; }
    void set_current_speed(uint16 s) { current_speed = s; }
    uint32 get_ms_traffic_jam() const { return ms_traffic_jam; }
    const vector_tpl<koord3d>& get_route() const { return route; }
    uint8 get_route_index() const { return route_index; }
    sint8 get_lane_affinity() const { return lane_affinity; }
    uint8 get_lane_affinity_end_index() const { return lane_affinity_end_index; }
    bool has_next_cross_lane_request() const { return next_cross_lane; }
    uint32 get_request_cross_ticks() const { return request_cross_ticks; }
    sint8 get_yielding_quit_index() const { return yielding_quit_index; }
    bool get_requested_change_lane() const { return requested_change_lane; }
    void set_requested_change_lane(bool v) { requested_change_lane = v; }
    const vector_tpl<koord3d>& get_reserving_tiles() const { return reserving_tiles; }
    koord3d get_pos_prev() const { return pos_prev; }

    // ---- city car driving (citydrive: destinations, routes, speed; road rules)
    // (sync_step, hop_check, hop, enter_tile and leave_tile are declared above.)
    // Speeds up by delta * top speed / 4096 on gr, within the type's and the road's limits;
    // slower while yielding.
    void calc_current_speed(grund_t* gr, uint32 delta);
    // The tile for ring slot target_index, drawn by weight among the roads on from the slot
    // before it (back where the road ends); invalid when there is none.
    koord3d find_destination(uint8 target_index);
    // Whether the planned tiles must be drawn again: the plan leads where the roads no longer
    // go, or the car is jammed before a junction (every other second from 2048 ms on).
    bool is_rerouting_needed() const;
    // The ring slot offset slots from org, on the ring of get_look_forward() slots.
    static uint8 idx_in_scope(uint8 org, sint8 offset);
    // The tile offset plus the lane: left-hand traffic and the overtaking state (its previous
    // value with prev_based).
    void get_screen_offset(int& xoff, int& yoff, sint16 raster_width, bool prev_based) const;
    using vehicle_base_t::get_screen_offset;
    void add_screen_offset(int& x, int& y, int raster_width) const override;
    // The road rules: whether the car may drive onto gr now. Refusals leave the car to wait;
    // a broken road under or ahead of it makes it vanish (lifetime 0). Allocates only when
    // it appends a reserved tile.
    bool ist_weg_frei(grund_t* gr);

    // ---- end of city car driving

    // ---- city car lanes and overtaking (roadentry)
    // (can_overtake and refresh are declared above.)
    // The speed lane decisions compare with others: the kind's top speed cut to the limit of
    // the road on the car's tile (km/h x 64 / 5); 0 where the car's tile has no road.
    uint16 get_speed_limit() const;
    // Lane bookkeeping when the car has entered the road str (enter_tile calls it after the
    // statistics): passing-lane counters, staying in the passing lane while needed, lane signs,
    // the ends of lane affinity and yielding.
    void update_lanes_on_entry(strasse_t* str);
    // Lane affinity from a lane sign's choice (1, 2 or 3; others are ignored) for the first
    // junction ahead within the look-ahead.
    void calc_lane_affinity(uint8 lane_affinity_sign);
    // Whether the request to cross lanes still holds; it lapses 128000 / time multiplier ms
    // after it was accepted.
    bool get_next_cross_lane();
    // false withdraws the request; true is accepted only 160000 / time multiplier ms after the
    // previous accepted one.
    void set_next_cross_lane(bool n);
    // Slows the car down until three ring slots ahead so a faster vehicle can pass (only above
    // 20 km/h).
    void yield_lane_space();
    // The road vehicle or city car on gr in the lane this car would move to, or null.
    vehicle_base_t* is_there_car(const grund_t* gr) const;
    // The vehicle in the other lane at pos_next; unless only_search_top also on the car's tile
    // and (moving ones only) at pos_prev; null when none.
    vehicle_base_t* other_lane_blocked(bool only_search_top = false) const;

    // ---- end of city car lanes and overtaking

protected:
    const citycar_desc_t* desc = nullptr;
    // Ring of planned tiles: slot route_index holds pos_next, the following slots the tiles
    // after it; unused slots hold koord3d::invalid.
    vector_tpl<koord3d> route;
    uint8 route_index = 0;
    // Internal speed units; 0 while standing.
    uint16 current_speed = START_SPEED;
    // ms standing since the car last moved.
    uint32 ms_traffic_jam = 0;
    // Preferred lane on one-way roads: 1 passing, -1 traffic, 0 none.
    sint8 lane_affinity = 0;
    // Ring slot at which lane_affinity ends; 255 none.
    uint8 lane_affinity_end_index = 255;
    // The car asks to cross into the other lane.
    bool next_cross_lane = false;
    // World ticks of the last accepted cross-lane request; 0 none.
    uint32 request_cross_ticks = 0;
    // Ring slot at which yielding ends; -1 not yielding.
    sint8 yielding_quit_index = -1;
    // Another vehicle asked this car to leave the passing lane.
    bool requested_change_lane = false;
    // Road tiles on which the car holds a lane reservation.
    vector_tpl<koord3d> reserving_tiles;
    // The tile left last; invalid after creation.
    koord3d pos_prev = koord3d::invalid;

private:
    // The fields of a new car beside the road user part (creation and loading alike).
    void init_fresh_state();
    // The ring slot after index in a ring of n slots.
    static uint8 idx_after(uint8 index, uint8 n);
    // Loaded ring indices and tiles that cannot be driven become empty (logged).
    void repair_loaded_ring(uint8 n);
    // Reads a ring longer than the slots a car holds: the car is dropped.
    bool broken_record = false;

    // ---- city car driving state (citydrive)
    // The candidates of find_destination, kept to avoid allocating per choice.
    static weighted_vector_tpl<koord3d> poslist;
    // ---- end of city car driving state

    // ---- speed limit of the car's tile
    // The frame step reads the road's limit from here instead of looking up ground and road:
    // speed_tile_limit (internal units; no cap without a road) holds for speed_tile, and
    // speed_tile_ground tells whether a ground was found there. Filled on entering a tile and
    // whenever the car's position differs from speed_tile.
    koord3d speed_tile = koord3d::invalid;
    uint32 speed_tile_limit = 0;
    bool speed_tile_ground = false;
    // Fills the three fields above for gr (null: no ground) at pos.
    void cache_speed_tile(const grund_t* gr, koord3d pos);
    // Speeds up by delta * top speed / 4096 within the type's limit and limit; slower while
    // yielding.
    void apply_speed(uint32 limit, uint32 delta);
    // ---- end of speed limit of the car's tile

    static stringhashtable_tpl<const citycar_desc_t*> table;
    static weighted_vector_tpl<const citycar_desc_t*> liste_timeline;
};
