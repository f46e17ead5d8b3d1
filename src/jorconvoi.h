// A convoy: an ordered row of vehicles with one route, one speed and one state, driven by two
// clocks: step() runs the state machine once per world step, sync_step() moves the vehicles
// every frame. sync_step and the acceleration are integer only and allocate nothing.
#pragma once

#include <cstddef>
#include <new>
#include <limits>

#include "convoihandle_t.h"
#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "halthandle_t.h"
#include "jorconvoi_divisor.h"
#include "jorconvoi_slots.h"
#include "jortypes.h"
#include "linehandle_t.h"
#include "sync_steppable.h"
#include "tpl/array_tpl.h"
#include "tpl/minivec_tpl.h"
#include "tpl/vector_tpl.h"
#include "vehicle/overtaker.h"

class cbuffer_t;
class grund_t;
class loadsave_t;
class player_t;
class vehicle_t;

class alignas(64) convoi_t : public sync_steppable, public overtaker_t {
public:
    enum states {
        INITIAL = 0,
        EDIT_SCHEDULE = 1,
        ROUTING_1 = 2,
        DUMMY4 = 3,
        DUMMY5 = 4,
        NO_ROUTE = 5,
        DRIVING = 6,
        LOADING = 7,
        WAITING_FOR_CLEARANCE = 8,
        WAITING_FOR_CLEARANCE_ONE_MONTH = 9,
        CAN_START = 10,
        CAN_START_ONE_MONTH = 11,
        SELF_DESTRUCT = 12,
        WAITING_FOR_CLEARANCE_TWO_MONTHS = 13,
        CAN_START_TWO_MONTHS = 14,
        LEAVING_DEPOT = 15,
        ENTERING_DEPOT = 16,
        COUPLED = 17,
        COUPLED_LOADING = 18,
        MAX_STATES = 19
    };
    static constexpr states STATE_ROUTING_1 = ROUTING_1;
    // The log names of the states, indexed by state.
    static const char* const state_names[MAX_STATES];

    // The most vehicles one convoy holds (the count is 8 bits wide).
    static constexpr uint16 MAX_VEHICLES = 255;
    static constexpr sint32 SPEED_UNLIMITED = std::numeric_limits<sint32>::max();
    // The route's "no index" marker, and what next_stop_index holds when the route ends
    // at no stop.
    static constexpr uint16 INVALID_INDEX = 65530;
    static constexpr uint16 NO_STOP_INDEX = 65531;

    // A new empty convoy of player with a new handle, named "Unnamed", in the world's list.
    explicit convoi_t(player_t* player);
    // An unregistered convoy with a fixed name and no handle: the caller gives it a handle
    // (the loader, and tests of the stops and lines).
    convoi_t(player_t* player, const char* name);
    // Unregisters the convoy from the world and its handle. Vehicles still in the row are not
    // deleted (destroy() does that).
    ~convoi_t() override;
    convoi_t(const convoi_t&) = delete;
    convoi_t& operator=(const convoi_t&) = delete;
    // Convoys live side by side in large pages of their own (jorconvoi_arena.cc): the frame
    // clock visits every driving convoy each frame, and scattered over small pages each visit
    // missed the address cache.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, std::align_val_t align) noexcept;

    // Sets every field to its value for a new convoy.
    void init(player_t* player);
    // Removes the convoy with all its vehicles from the map and deletes it (this object too).
    void destroy();

    convoihandle_t get_handle() const { return self; }

    // ---- composition
    // Adds v at the end or in front; false (nothing changed) when the convoy is full.
    bool add_vehikel(vehicle_t* v, bool infront = false);
    // Appends v to the row without binding or sums, as the loader restores a row.
    void add_vehicle(vehicle_t* v);
    // Removes and returns the vehicle at i (the caller owns it); null when i is too large.
    vehicle_t* remove_vehikel_bei(uint16 i);
    // Marks the first vehicle leading and the last one last.
    void set_erstes_letztes();
    // Whether every vehicle may run where it is in the row.
    bool pruefe_alle() const;
    void recalc_catg_index();
    uint32 get_length() const;
    uint32 get_entire_convoy_length() const;
    // Index of the vehicle covering the car-unit distance length from the front; the vehicle
    // count when the convoy is not longer.
    sint32 get_vehicle_at_length(uint16 length) const;
    // Length in whole tiles, of this convoy or of the whole coupled chain.
    uint16 get_tile_length(bool entire = false) const;
    sint64 calc_restwert() const;
    sint32 get_fix_cost() const;
    sint32 get_running_cost() const;
    sint64 get_purchase_cost() const;

    uint8 get_vehicle_count() const { return anz_vehikel; }
    // The vehicle at i (fatal beyond the slots).
    vehicle_t* get_vehikel(uint16 i) const { return fahr[i]; }
    // The first vehicle, or null without vehicles.
    vehicle_t* front() const { return anz_vehikel ? fahr[0] : nullptr; }
    vehicle_t* back() const { return anz_vehikel ? fahr[anz_vehikel - 1u] : nullptr; }
    uint32 get_slot_count() const { return fahr.get_count(); }
    const minivec_tpl<uint8>& get_goods_catg_index() const { return goods_catg_index; }
    void add_goods_catg_index(uint8 catg_index) { goods_catg_index.append_unique(catg_index); }
    uint32 get_sum_power() const { return sum_power; }
    sint64 get_sum_gear_and_power() const { return sum_gear_and_power; }
    sint64 get_sum_weight() const { return sum_weight; }
    sint64 get_sum_gesamtweight() const { return sum_gesamtweight; }
    sint32 get_sum_running_costs() const { return sum_running_costs; }
    bool has_obsolete_vehicles() const { return has_obsolete; }

    // ---- state machine
    // One pass of the state machine; called by the world step.
    void step();
    // The monthly roll of the statistics and the checks of long-waiting convoys.
    void new_month();
    void new_year() { jahresgewinn = 0; }
    states get_state() const { return state; }
    void set_state(uint16 s) {
        wake_drive_if_asleep();
        state = (states)s;
    }
    bool is_waiting() const {
        return state >= WAITING_FOR_CLEARANCE && state <= CAN_START_TWO_MONTHS && state != SELF_DESTRUCT;
    }
    bool in_depot() const { return state == INITIAL; }
    bool is_loading() const { return state == LOADING || state == COUPLED_LOADING; }
    bool is_coupled() const { return state == COUPLED || state == COUPLED_LOADING; }
    // A road vehicle found the tile ahead taken.
    void reset_waiting() {
        wake_drive_if_asleep();
        state = WAITING_FOR_CLEARANCE;
    }
    // The path ahead is blocked: wait (keeping a waiting state already reached).
    void warten_bis_weg_frei(sint32 restart_speed);
    // Searches a new route at the next world step.
    void suche_neue_route();
    // The home depot while in a depot, else the front vehicle's position; invalid without
    // vehicles.
    koord3d get_pos() const;
    // Whether a schedule entry at ziel is passed through rather than stopped at.
    bool is_waypoint(koord3d ziel) const;
    // The wait left in ms, a sleeping convoy's counted down to the frame clock.
    sint32 get_wait_lock() const;
    void set_wait_lock(sint32 w) { set_wait(w); }

    // ---- routing
    // Searches the route to the current entry, chaining waypoints, and places the vehicles on
    // it; false when no route was found.
    bool drive_to();
    // The front vehicle reached its route's end.
    void ziel_erreicht();
    // Where the convoy must stand still: n + 1, or for INVALID_INDEX the route's last index at
    // a stop tile, else NO_STOP_INDEX.
    void set_next_stop_index(uint16 n);
    uint16 get_next_stop_index() const { return next_stop_index; }
    const route_t* get_route() const { return &route; }
    route_t* access_route() { return &route; }
    koord3d get_schedule_target() const { return schedule_target; }
    void set_schedule_target(koord3d k) { schedule_target = k; }
    uint32 get_arrived_time() const { return arrived_time; }
    void set_arrived_time(uint32 t) { arrived_time = t; }
    ribi_t::ribi get_alte_richtung() const { return alte_richtung; }
    void set_alte_richtung(ribi_t::ribi r) { alte_richtung = r; }
    uint16 get_next_coupling_index() const { return next_coupling_index; }
    uint8 get_next_coupling_steps() const { return next_coupling_steps; }
    void set_next_coupling(uint16 index, uint8 steps) {
        next_coupling_index = index;
        next_coupling_steps = steps;
    }
    convoihandle_t get_coupling_convoi() const { return coupling_convoi; }

    // ---- motion
    // Counts the wait down and drives in DRIVING and LEAVING_DEPOT.
    sync_result sync_step(uint32 delta_t) override;
    uint32 get_sync_sleep() const override;
    void sync_wake() override;
    void sync_skip(uint32 delta_t) override;
    // The front vehicle's progress on its tile as the frame clock has it now (a convoy that
    // sleeps through a steady stretch has not written it yet).
    uint8 get_front_steps() const;
    // The new speed for this convoy and its coupled chain.
    void calc_acceleration(uint32 delta_t);
    // What the driving frame runs: calc_acceleration, with a lone convoy that has nothing to
    // recompute taken straight to its force step (the same speeds, fewer checks).
    void frame_speed(uint32 delta_t);
    // The highest steady speed not above speed_limit for that power and weight.
    static sint32 calc_max_speed(uint64 total_power, uint64 total_weight, sint32 speed_limit);
    // A force-step result v brought towards the target soll: within 24 above it becomes soll,
    // else it loses 24 but stays at most 256 above.
    static sint32 limit_to_target(sint64 v, sint32 soll);
    // Recomputes the lowest top speed over the chain.
    sint32 calc_min_top_speed();
    // Recomputes whether an electric engine runs in the chain.
    bool check_electrification();
    // Takes the convoy from its depot into the world (state ROUTING_1).
    void start();
    sint32 get_akt_speed() const { return drive_asleep ? drive_now().akt_speed : akt_speed; }
    void set_akt_speed(sint32 v) {
        wake_drive_if_asleep();
        akt_speed = v;
    }
    sint32 get_akt_speed_soll() const { return akt_speed_soll; }
    sint32 get_min_top_speed() const { return min_top_speed; }
    void set_min_top_speed(sint32 v) {
        wake_drive_if_asleep();
        min_top_speed = v;
    }
    sint32 get_speed_limit() const { return speed_limit; }
    void set_speed_limit(sint32 v) {
        wake_drive_if_asleep();
        speed_limit = v;
    }
    sint32 get_brake_speed_soll() const { return brake_speed_soll; }
    // The distance credit below one step, as the frame clock has it now.
    sint32 get_sp_soll() const;
    sint16 get_steps_driven() const { return steps_driven; }
    sint64 get_sum_friction_weight() const { return sum_friction_weight; }
    // A vehicle's friction changed by delta / its weight.
    void update_friction_weight(sint64 delta) {
        wake_drive_if_asleep();
        sum_friction_weight += delta;
    }
    void must_recalc_data() {
        wake_drive_if_asleep();
        recalc_data = true;
    }
    void must_recalc_data_front() {
        wake_drive_if_asleep();
        recalc_data_front = true;
    }
    void must_recalc_speed_limit() {
        wake_drive_if_asleep();
        recalc_speed_limit = true;
    }
    void must_recalc_min_top_speed() {
        wake_drive_if_asleep();
        recalc_min_top_speed = true;
    }
    bool get_recalc_speed_limit() const { return recalc_speed_limit; }
    bool get_recalc_min_top_speed() const { return recalc_min_top_speed; }
    void reset_recalc_min_top_speed() { recalc_min_top_speed = false; }
    bool needs_electrification() const { return is_electric; }
    koord3d get_home_depot() const { return home_depot; }
    void set_home_depot(koord3d k) { home_depot = k; }
    sint32 get_max_record_speed() const {
        return drive_asleep ? drive_now().max_record_speed : max_record_speed;
    }
    sint32 get_yielding_quit_index() const { return yielding_quit_index; }
    void set_yielding_quit_index(sint32 i) { yielding_quit_index = i; }

    // ---- departure and placement
    // Places the vehicles on the new route and tries to start.
    void vorfahren();
    // Whether the convoy can drive on in its old direction; then the route has been extended
    // back under its vehicles and they are re-indexed on it.
    bool can_go_alte_richtung();
    // Puts every vehicle on route tile start_index; returns the length of all but the last.
    uint32 move_to(uint16 start_index);

    // ---- loading (jorconvoi_load.cc)
    // Asks the stop of the current entry to serve the convoy.
    void laden();
    // One loading pass at halt: revenue, unloading, loading, and the departure decision.
    void hat_gehalten(halthandle_t halt);
    // Drops or redirects cargo whose route has gone, then recomputes the loading level.
    void check_freight();
    // Books the revenue of every vehicle without loading.
    void calc_gewinn();
    // Rebuilds the freight list text into buf when the freight changed; else leaves buf.
    void get_freight_info(cbuffer_t& buf);
    // Appends the short information text (speed, power, weight, profit).
    void info(cbuffer_t& buf) const;
    void set_sortby(uint8 order) {
        freight_info_order = order;
        freight_info_resort = true;
    }
    uint8 get_sortby() const { return freight_info_order; }

    // ---- finances and statistics (jorconvoi_finance.cc)
    enum convoi_cost_t {
        CONVOI_CAPACITY = 0,
        CONVOI_TRANSPORTED_GOODS = 1,
        CONVOI_REVENUE = 2,
        CONVOI_OPERATIONS = 3,
        CONVOI_PROFIT = 4,
        CONVOI_DISTANCE = 5,
        CONVOI_MAXSPEED = 6,
        CONVOI_WAYTOLL = 7,
        MAX_CONVOI_COST = 8
    };
    static constexpr int MAX_MONTHS = 12;
    // Adds amount to this month's statistic type (fatal for a type outside the table).
    void book(sint64 amount, int type);
    void init_financial_history();
    // Running cost, way toll, distance and speed of one tile entered (way may be null).
    void add_running_cost(const class weg_t* way);
    // Recomputes the speed reached fully loaded and the overtaking speed.
    void calc_speedbonus_kmh();
    // The speed in km/h the cargo's speed bonus is paid for.
    sint32 get_speedbonus_kmh() const;
    uint32 get_average_kmh() const;
    // The colour of the convoy in lists.
    uint16 get_status_color() const;
    // One statistic; money types in whole currency units.
    sint64 get_stat_converted(int month, int type) const;
    sint64 get_jahresgewinn() const { return jahresgewinn; }
    sint64 get_total_distance_traveled() const { return total_distance_traveled; }
    uint32 get_distance_since_last_stop() const { return distance_since_last_stop; }
    uint32 get_sum_speed_limit() const { return sum_speed_limit; }
    const sint64* get_finance_history() const { return &financial_history[0][0]; }
    sint64 get_finance_history(int month, int type) const {
        return month >= 0 && month < MAX_MONTHS && type >= 0 && type < MAX_CONVOI_COST
                   ? financial_history[month][type]
                   : 0;
    }
    bool get_no_load() const { return no_load; }
    bool get_withdraw() const { return withdraw; }
    void set_no_load(bool v) { no_load = v; }
    sint32 get_loading_level() const { return loading_level; }
    sint32 get_loading_limit() const { return loading_limit; }
    // Recomputes the loading level (100 without capacity) and marks the data for recomputing.
    void calc_loading();

    // ---- schedule
    // The schedule the convoy follows (owned; null until it has one).
    schedule_t* get_schedule() const { return schedule; }

    // ---- schedule and line binding (jorconvoi_schedule.cc)
    // The schedule, else a new empty finished one of the front vehicle's kind; null without
    // vehicles.
    schedule_t* create_schedule();
    // Takes f as the schedule, deleting the old one; leaves a line it no longer matches and
    // routes anew outside a depot. False (nothing changed, logged for a null f) for a null f
    // or while self-destructing.
    bool set_schedule(schedule_t* f);
    linehandle_t get_line() const { return line; }
    // Joins the line and takes its schedule at once (nothing for an unbound handle).
    void set_line(linehandle_t new_line);
    // Leaves the line, keeping the schedule.
    void unset_line();
    // Marks the line whose schedule is taken at the next check_pending_updates.
    void set_update_line(linehandle_t l) { line_update_pending = l; }
    linehandle_t get_update_line() const { return line_update_pending; }
    // Takes the pending line's schedule, mapping the convoy's place in its old schedule to it.
    void check_pending_updates();
    // Adds (removes) the convoy at every stop of its schedule the owner may use.
    void register_stops();
    void unregister_stops();
    // a equals b, or the owner's stop at a is the one at b.
    bool matches_halt(koord3d a, koord3d b) const;
    // Issues the change-convoy command "%c,%u[,%s]" for the owner through the world.
    void call_convoi_tool(char function, const char* extra = nullptr) const;
    // Puts the convoy into schedule editing (stopped, long wait); show opens the editor. Refused,
    // with a news window when show, while editing or a line change is pending.
    void open_schedule_window(bool show);
    // Ends the convoy's service: taken apart and sold in its depot, else it removes itself.
    void remove_on_command();
    // Quarter turn of every position the convoy keeps, with the map of largest y index y_size.
    void rotate90(sint16 y_size);
    // One debug log line with the convoy's state.
    void dump() const;

    // ---- route reservation and crossings (rail convoys)
    // Where a train asks a level crossing ahead to close: at route index request for the
    // crossing at route index crossing.
    struct crossing_request_t {
        uint16 request;
        uint16 crossing;
        bool operator==(const crossing_request_t& o) const {
            return request == o.request && crossing == o.crossing;
        }
    };
    // A long-block signal decision the front vehicle asked for, made at the next step.
    struct longblock_signal_request_t {
        class signal_t* sig = nullptr;
        uint16 next_block = 0;
        bool valid = false;
    };
    // Reserves again, after loading, the tiles and route part the convoy held.
    void reserve_route();
    // Releases the track reserved ahead and the reserved tiles not under a vehicle.
    void unreserve_route();
    // Takes the reserved tiles on the route into the reservation index and releases the others.
    void clear_reserved_tiles();
    // Recomputes where the route's level crossings are requested.
    void calc_crossing_reservation();
    // INVALID_INDEX stands for the route's last index.
    void set_next_reservation_index(uint16 n);
    uint16 get_next_reservation_index() const { return next_reservation_index; }
    void request_longblock_signal_judge(class signal_t* sig, uint16 next_block);
    void set_longblock_signal_judge_request_invalid() { longblock_signal_request.valid = false; }
    const longblock_signal_request_t& get_longblock_signal_request() const {
        return longblock_signal_request;
    }
    // Adds a tile reserved off the route (once).
    void reserve_pos(koord3d k) { reserved_tiles.append_unique(k); }
    void unreserve_pos(koord3d k) { reserved_tiles.remove(k); }
    const vector_tpl<koord3d>& get_reserved_tiles() const { return reserved_tiles; }
    const vector_tpl<crossing_request_t>& get_crossing_reservation_index() const {
        return crossing_reservation_index;
    }
    void remove_crossing_reservation_at(uint16 index) {
        if (index < crossing_reservation_index.get_count()) crossing_reservation_index.remove_at(index);
    }

    // ---- rail driving: signals judged in the step
    // Makes the long-block signal judgement the front vehicle asked for while driving.
    void judge_longblock_request();

    // ---- overtaking and lanes of road convoys (jorconvoi_overtake.cc)
    // Checks the road ahead over the passing distance; on true sets both counters.
    bool can_overtake(overtaker_t* other, sint32 other_speed, sint16 steps_other) override;
    // When overtaking starts or ends, the road vehicles recompute their lanes.
    void refresh(sint8 prev, sint8 current) override;
    // Gives way for three tiles at a lower speed limit.
    void yield_lane_space();
    void quit_yielding_lane();
    // The preferred lane before the next junction of the route from a one-way sign's lane
    // choice (bit 1 left turns, bit 2 right turns); false when it sets none.
    bool calc_lane_affinity(uint8 lane_affinity_sign);
    sint8 get_lane_affinity() const { return lane_affinity; }
    uint32 get_lane_affinity_end_index() const { return lane_affinity_end_index; }
    void reset_lane_affinity() { lane_affinity = 0; }
    // The request to cross to the other lane; it expires after 128000 / time multiplier ticks.
    bool get_next_cross_lane();
    // A new request is ignored within 160000 / time multiplier ticks of the last one.
    void set_next_cross_lane(bool n);
    bool is_requested_change_lane() const { return requested_change_lane; }
    void set_requested_change_lane(bool x) { requested_change_lane = x; }

    const char* get_name() const { return name_and_id; }
    // Sets the name; with_new_id puts the handle's id in front ("(%i) "). An open convoy window
    // takes the new name into its field.
    void set_name(const char* name, bool with_new_id = true);
    player_t* get_owner() const { return owner; }
    // Opens the convoy's window; a convoy in its depot is shown, to its owner only, selected in
    // the depot's window instead.
    void open_info_window();

    // Whether a depot stands on gr.
    static bool has_depot(const grund_t* gr);

    // ---- depot entry, withdrawal and self-destruction (jorconvoi_depot.cc)
    // The name without its "(id) " prefix.
    const char* get_internal_name() const { return name_and_id + name_offset; }
    // The convoy enters dep (may be null: only the vehicles leave the map): state INITIAL.
    void betrete_depot(class depot_t* dep);
    // Gives the convoy a schedule to the nearest reachable depot of its way type and owner;
    // returns the untranslated message for the player.
    const char* send_to_depot(bool local);
    // Sets the withdraw flag; a withdrawn convoy already empty goes at once (unless it stands
    // in its depot, which keeps it).
    void set_withdraw(bool new_withdraw);
    // Removes the convoy: at once in a depot (INITIAL), else at its next world step.
    void self_destruct();

    // ---- coupling of convoys into one train (jorconvoi_couple.cc)
    // Couples c behind this convoy, which then drives for both. Refuses (false, logged, nothing
    // changed) an unbound c, a c already coupled behind a convoy, a convoy that already has one
    // behind it, and any coupling that would close the chain onto itself.
    bool couple_convoi(convoihandle_t c);
    // Separates the convoy coupled behind this one and returns it (unbound when there was none).
    convoihandle_t uncouple_convoi();
    // Whether this convoy, looking for a partner here (coupling point 2), may couple with parent,
    // waiting here (coupling point 1), both going on to the same stop.
    bool can_start_coupling(convoi_t* parent) const;
    // Whether the chain's last convoy waits at its entry for another to couple to it.
    bool is_waiting_for_coupling() const;
    ribi_t::ribi get_next_initial_direction() const { return next_initial_direction; }
    bool is_coupling_done() const { return coupling_done; }
    void set_coupling_done(bool v) { coupling_done = v; }

    // ---- savegame record (jorconvoi_rdwr.cc) and completion after loading (jorconvoi_finish.cc)
    // A convoy read from the stream: it takes the stored id (or a new one) but joins no list;
    // check is_load_refused() before using it.
    explicit convoi_t(loadsave_t* file);
    // A new convoy without owner (convoi_t(nullptr) is not a read from a stream).
    explicit convoi_t(std::nullptr_t) : convoi_t((player_t*)nullptr) {}
    // Writes or reads the "convoi_t" record with its vehicles, schedule and route.
    void rdwr(loadsave_t* file);
    // Whether the record read held something that cannot be repaired (a state outside the
    // table): the loader drops the convoy.
    bool is_load_refused() const { return load_refused; }
    // After the whole world is read: binds vehicles, line and stops, realigns old trains and
    // repairs states. May destroy the convoy (it then leaves the world's list).
    void finish_rd();
    // Reads or writes a reference to a convoy (the convoy may be read later).
    static void rdwr_convoihandle_t(loadsave_t* file, convoihandle_t& cnv);

private:
    // The front vehicle (fatal without vehicles, as every driving state has one).
    vehicle_t* lead() const { return fahr[0]; }
    // With nothing to recompute: whether the speed stays as it is (snapped to the target when
    // within reach); then no force step is taken.
    bool holds_speed() {
        sint64 v = akt_speed;
        if (!speed_holds(sum_gesamtweight, sum_friction_weight, akt_speed_soll, v)) return false;
        akt_speed = (sint32)v;
        return true;
    }
    // The rule of holds_speed on plain values, so a loop can keep them in registers.
    static bool speed_holds(sint64 W, sint64 F, sint32 soll, sint64& v) {
        if (F == W && soll <= v && v <= (sint64)soll + 24) {
            v = soll;
            return true;
        }
        return F > W && v == soll;
    }
    // Whether a convoy is coupled behind; the null handle (id 0) answers without the handle table.
    bool is_chained() const { return coupling_convoi.get_id() != 0 && coupling_convoi.is_bound(); }
    // One force step of the speed towards the target, for this convoy and a chained one.
    void step_speed(uint32 delta_t, bool chained);
    // frame_speed and step_speed as the frame clock's drive takes them, built into it; defined
    // and used in the convoy's own file only.
    inline void drive_speed(uint32 delta_t);
    inline void force_step(uint32 delta_t, bool chained);
    // The force step with 128-bit intermediates, for chains beyond the 64-bit bounds; the new
    // speed before the lower bound and the target.
    sint64 step_speed_wide(uint32 delta_t, sint64 W, sint64 F, sint64 v, sint64 P);
    // Every vehicle of the chain in order: this convoy's, then those coupled behind.
    template <class F>
    void for_each_chain_vehicle(F f) const;

    // Sets the wait; a sleeping convoy sleeps on when the clock wakes it before the wait ends,
    // else it wakes now.
    void set_wait(sint32 w) {
        if (w != 0) wake_drive_if_asleep();
        if (wait_asleep)
            rearm_wait(w);
        else
            wait_lock = w;
    }
    void rearm_wait(sint32 w);
    // What the frames of a lone convoy on its tile change: its speed and distance credit, the
    // force step's carry, the speed record, the smoke count and the front vehicle's steps.
    struct drive_state_t {
        sint32 akt_speed, sp_soll, previous_delta_v, max_record_speed;
        koord record_pos;
        uint32 next_wolke;
        uint8 steps;
    };
    drive_state_t get_drive_state() const;
    void set_drive_state(const drive_state_t& d);
    // The driving frames of delta_t ms of a lone convoy with nothing to recompute, worked out
    // from the state from (nothing else changes) up to most frames or the frame before its front
    // vehicle hops: their count, with the state after them in out.
    uint32 steady_frames(const drive_state_t& from, uint32 delta_t, uint32 most, drive_state_t& out) const;
    // After a driving frame: whether the convoy may sleep until the frame in which its front
    // vehicle hops (one road vehicle, nothing to recompute or draw), whose frames before it
    // are worked out now; then it is asleep.
    bool try_drive_sleep(uint32 delta_t);
    // The sleeper's state after frames of its steady frames (at most drive_frames).
    drive_state_t drive_after(uint32 frames) const;
    // The sleeper's state as the frame clock has it now.
    drive_state_t drive_now() const;
    // Before anything else reads or changes a steady sleeper: it catches up and steps again
    // from the clock's current place on. Does nothing to an awake convoy.
    void wake_drive_if_asleep() {
        if (drive_asleep) wake_drive();
    }
    void wake_drive();
    // The frame clock time the sleeper's state must show now: a slot the clock passed in this
    // frame has driven it.
    uint32 drive_time_now() const;
    // Writes the sleeper's drive state as of frame clock time now.
    void drive_catch_up(uint32 now);
    // The frame's count of a wait (wait_lock not 0): true when the frame ends in the wait, with
    // r for the clock. The frames of a wait only count it down, and only the world step (or the
    // convoy's own frame) sets it: the convoy sleeps through the rest when it may.
    bool count_wait_down(uint32 delta_t, sync_result& r);

    // A waiting road convoy gives up overtaking where the road has oncoming traffic.
    void end_overtaking_on_two_way_road();

    // What the frame step reads and writes, packed into the object's first two cache lines (the
    // object is aligned to them): the first with the front vehicle, the wait and the state, the
    // second with speeds, weights and what the world step looks at first (line, requests).
    convoi_slots_t fahr;
    sint32 wait_lock = 0;
    states state = INITIAL;
    sint32 akt_speed = 0;
    sint32 sp_soll = 0;
    sint32 akt_speed_soll = 0;
    sint32 previous_delta_v = 0;
    uint32 next_wolke = 0;
    sint32 max_record_speed = 0;
    bool recalc_data_front = true;
    bool recalc_data = true;
    bool recalc_speed_limit = true;
    bool recalc_min_top_speed = true;
    uint8 anz_vehikel = 0;
    // Whether the convoy sleeps through a wait on the frame clock (see wait_end).
    bool wait_asleep = false;
    // Whether the convoy sleeps through a steady stretch of its tile (see drive_since).
    bool drive_asleep = false;
    convoihandle_t coupling_convoi;
    sint64 sum_gesamtweight = 0;
    sint64 sum_friction_weight = 0;
    linehandle_t line;
    sint16 steps_driven = -1;
    sint32 speed_limit = SPEED_UNLIMITED;
    sint32 brake_speed_soll = SPEED_UNLIMITED;
    sint32 yielding_quit_index = -1;
    // Read when a hop or a world step asks for them.
    longblock_signal_request_t longblock_signal_request;
    // 64 bits: power times gear overflows 32 bits for strong engines.
    sint64 sum_gear_and_power = 0;
    sint32 min_top_speed = SPEED_UNLIMITED;
    uint16 next_stop_index = 65535;
    // The accelerating frame's division by the weight.
    convoi_divisor_t weight_divisor;

    route_t route;
    uint8 name_offset = 0;
    char name_and_id[128];
    schedule_t* schedule = nullptr;
    koord3d schedule_target = koord3d::invalid;
    sint32 loading_level = 0;
    sint32 loading_limit = 0;
    minivec_tpl<uint8> goods_catg_index;
    player_t* owner = nullptr;
    bool withdraw = false;
    bool no_load = false;
    bool freight_info_resort = true;
    bool has_obsolete = false;
    bool is_electric = false;
    sint32 sum_running_costs = 0;
    uint32 sum_power = 0;
    sint64 sum_weight = 0;
    uint16 next_reservation_index = 0;
    vector_tpl<koord3d> reserved_tiles;
    vector_tpl<crossing_request_t> crossing_reservation_index;
    uint16 next_coupling_index = INVALID_INDEX;
    uint8 next_coupling_steps = 0;
    bool coupling_done = false;
    ribi_t::ribi next_initial_direction = ribi_t::none;
    uint32 arrived_time = 0;
    // A sleeping wait ends at frame clock time wait_end; the clock steps the convoy again at
    // wake_at (not after wait_end). wait_lock stays positive, so the world step waits.
    uint32 wait_end = 0;
    uint32 wake_at = 0;
    // A steady sleeper's drive state is that of frame clock time drive_since; every frame since
    // lasted drive_delta ms (a change of frame length wakes all), and it holds slot drive_slot
    // of the clock's list. It is woken at wake_at, the frame its front vehicle would hop.
    uint32 drive_since = 0;
    uint32 drive_delta = 0;
    uint32 drive_slot = 0;
    // The frames it sleeps through and the state after them.
    uint32 drive_frames = 0;
    drive_state_t drive_end = {};
    // The last state worked out for a read within the sleep, after so many of its frames.
    mutable drive_state_t drive_seen = {};
    mutable uint32 drive_seen_frames = 0;
    koord record_pos = koord(0, 0);
    ribi_t::ribi alte_richtung = ribi_t::none;
    koord3d home_depot = koord3d::invalid;

    // Lane wishes of road convoys.
    sint8 lane_affinity = 0;
    uint32 lane_affinity_end_index = 0;
    bool next_cross_lane = false;
    uint32 request_cross_ticks = 0;
    bool requested_change_lane = false;

    // Schedule and line binding (the line itself is read by every step, above).
    linehandle_t line_update_pending;

    // Finances and statistics.
    sint64 financial_history[MAX_MONTHS][MAX_CONVOI_COST] = {};
    sint64 jahresgewinn = 0;
    sint64 total_distance_traveled = 0;
    uint32 distance_since_last_stop = 0;
    uint32 sum_speed_limit = 0;
    sint32 speedbonus_kmh = 0;
    sint32 maxspeed_average_count = 0;
    uint8 freight_info_order = 0;
    // Folds the speed-bonus speed into this month's average speed statistic.
    void fold_maxspeed();
    // The loading pass's platform count: how many vehicles from the front stand at halt.
    uint8 count_vehicles_at(halthandle_t halt) const;
    // Scratch of the loading pass, kept to load without allocating.
    vector_tpl<halthandle_t> destination_halts;
    convoihandle_t self;

    // ---- coupling of convoys into one train (jorconvoi_couple.cc)
    // The arrival at a pending coupling point: couples with a loading partner under or just
    // ahead of the front vehicle at ground gr; false (nothing changed) when none may couple.
    bool couple_on_arrival(halthandle_t halt, const grund_t* gr);

    // ---- savegame record
    bool load_refused = false;
};

// Whether the convoy coupled behind cnv stands directly ahead of cnv's front vehicle, facing it
// (the chain must then route from its far end).
bool was_coupling_with_heading(const convoi_t* cnv);
