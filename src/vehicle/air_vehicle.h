// A vehicle of an aircraft convoy: taxis on air ways, takes off from and lands on runways that
// it reserves one aircraft at a time, and flies straight over any tile between 2 and 5 height
// steps above the terrain. A hop costs constant time and allocates nothing; calc_route and the
// stop search run bounded tile searches.
#pragma once

#include <limits>

#include "halthandle_t.h"
#include "vehicle/vehicle.h"

class runway_t;
class schedule_t;

class air_vehicle_t : public vehicle_t {
public:
    enum flight_state : uint8 {
        taxiing = 0,
        departing = 1,
        flying = 2,
        landing = 3,
        looking_for_parking = 4,
        circling = 5,
        taxiing_to_halt = 6
    };

    // The value of a route index that is not used.
    static constexpr uint32 NOT_USED = (uint32)std::numeric_limits<sint32>::max();
    // The holding pattern: 16 one-tile steps that end where they began.
    static const koord circle_koord[16];

    air_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn);
    // Reads the vehicle from its convoy's record; a missing descriptor is replaced by the best
    // matching aircraft that may follow the last one loaded (none found: left without).
    air_vehicle_t(loadsave_t* file, bool is_first, bool is_last);
    // Marks the flying and the ground image areas dirty.
    ~air_vehicle_t() override;

    typ get_typ() const override { return air_vehicle; }
    waytype_t get_waytype() const override { return air_wt; }

    // ---- heights, speeds and drawing (air_vehicle_flight.cc)
    // In the air (flying or circling).
    bool is_flying() const override { return state == flying || state == circling; }
    // On the ground: no flying height and neither flying nor circling.
    bool is_on_ground() const { return flying_height == 0 && !is_flying(); }
    // Empty while flying (display_after draws the aircraft then).
    image_id get_image() const override;
    // The shadow on the ground while flying.
    image_id get_outline_image() const override;
    uint32 get_outline_colour() const override;
    // Draws the flying aircraft raised by its height, unless the underground view hides it.
    void display_after(int xpos, int ypos, sint8 clip_num) const override;
    void display_overlay(int xpos, int ypos) const override;
    // Refuses on the ground like every convoy vehicle; in the air nothing stops the removal.
    const char* is_deletable(const player_t* p) override;
    // Sets height, speed limit and friction of the flight phase, lifts off at the runway's
    // end, then moves as every vehicle does.
    void hop(grund_t* gr) override;
    // Books traffic on the air way it taxis on; aircraft reserve nothing on entry.
    void enter_tile(grund_t* gr) override;
    // Nothing: hop sets the friction of each flight phase.
    void calc_friction(const grund_t*) override {}
    // The speed limit while taxiing: min(top speed / 4, 60) km/h in internal units.
    sint32 get_taxi_speed() const;
    // A third of the top speed in internal units.
    sint32 get_third_of_top_speed() const;

    // ---- tiles, routes and runways (air_vehicle.cc, air_vehicle_route.cc)
    using vehicle_t::check_next_tile;
    // On the ground an air way with a speed above 0; in the air any tile.
    bool check_next_tile(const grund_t* bd) const override;
    // The directions the state allows: the air way's on the ground, all in the air.
    ribi_t::ribi get_ribi(const grund_t* gr) const override;
    // Flying: runways free, taxiways dear; taxiing: runways dearer per waiting convoy.
    int get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) override;
    // Parking search: a reservable tile of target_halt; else a runway end facing approach_dir.
    bool is_target(const grund_t* gr, const grund_t* prev_gr) override;
    // Taxi path to a runway end, takeoff run, straight flight, holding pattern, landing run and
    // taxi path to the stop; releases the old route's runways first. False when none is found.
    bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
    using vehicle_t::can_enter_tile;
    // The entry test of each stretch: runway reservation when taxiing out and before landing,
    // circling while the runway is held, the stand search after landing.
    bool can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8 second_check_count) override;
    // Gives up runways and stand of the old convoy; reserves again what a loaded one held.
    void set_convoi(convoi_t* c) override;
    bool has_target_halt() const override { return target_halt.is_bound(); }
    // A new empty airplane schedule.
    schedule_t* generate_new_schedule() const;

    // Reserves (or releases) the runway along the convoy's route from start below end; a
    // failed reservation is rolled back. Reserving stops where the aircraft leaves the ground
    // and announces the landing run in its runways' waiting lists. Does not change the aircraft.
    bool block_reserver(uint32 start, uint32 end, bool reserve) const;
    // Finds a free stand of the stop at the route's end from search_for_stop and reserves it.
    bool find_route_to_stop_position();

    flight_state get_flight_state() const { return state; }
    void set_flight_state(flight_state s) { state = s; }
    halthandle_t get_target_halt() const { return target_halt; }

    // ---- savegame record (air_vehicle_rdwr.cc)
    // The vehicle record inside "aircraft_t" with state, heights and the three route indices;
    // the stored flying height is cut to a multiple of the height step (the live one is not).
    void rdwr_from_convoi(loadsave_t* file) override;

    // The directions the runway-end test looks for.
    ribi_t::ribi approach_dir = ribi_t::none;
    koord3d search_start;
    koord3d search_end;
    // Pixels of the height step above the ground of the current tile; 0 on the ground.
    sint16 flying_height = 0;
    // Absolute pixels the aircraft climbs or sinks to.
    sint16 target_height = 0;
    // Route indices of the stop search, touch-down and take-off; NOT_USED when unset.
    uint32 search_for_stop = NOT_USED;
    uint32 touchdown = NOT_USED;
    uint32 takeoff = NOT_USED;

    // The descriptor the last loaded aircraft had or got; forgotten at each convoy's first.
    static inline const vehicle_desc_t* last_loaded_desc = nullptr;

private:
    // Whether index is in use and route_index equals index + offset (signed, no wrap-around).
    bool route_index_is(uint32 index, sint64 offset) const;
    // The height drawn this frame: flying_height moved towards the target by the tile progress.
    sint32 drawn_height() const;
    // The stand the aircraft has reserved or aims at; cleared by every route search.
    halthandle_t target_halt;
    flight_state state = taxiing;
};
