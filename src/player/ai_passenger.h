// The passenger computer player: links towns with each other, with attractions and with
// passenger-hungry factories by bus, ferry and air, and looks after its bus and air lines.
// step() makes at most one state change; hub searches scan one town's rectangle, dock and
// airport sites a margin of 10 to 25 tiles around it.
#pragma once

#include <functional>

#include "halthandle_t.h"
#include "linehandle_t.h"
#include "player/ai.h"

class fabrik_t;
class gebaeude_t;
class grund_t;
class karte_t;
class marker_t;
class stadt_t;
class vehicle_desc_t;
class way_desc_t;

// A free 3 x 3 site for an airport near town s, nearest its town hall, or koord::invalid.
koord find_airport_pos(karte_t* welt, const stadt_t* s);
// The square nearest town s's position that fits, over the town's area widened by 25 squares
// to the west and 10 elsewhere, kept 6 from the map's north and west edges and 9 from the
// others; squares outside the area count 5 farther. Rows north first; koord::invalid for none.
koord nearest_site_around_town(karte_t* welt, const stadt_t* s, const std::function<bool(koord)>& fits);

class ai_passenger_t : public ai_t {
public:
    // The plan's states, saved as numbers.
    enum state : sint32 {
        NR_INIT = 0,
        NR_SAMMLE_ROUTEN,
        NR_BAUE_ROUTE1,
        NR_BAUE_AIRPORT_ROUTE,
        NR_BAUE_STRASSEN_ROUTE,
        NR_BAUE_WATER_ROUTE,
        NR_BAUE_CLEAN_UP,
        NR_SUCCESS,
        NR_WATER_SUCCESS,
        CHECK_CONVOI
    };

    // Road, ship and air transport on, rail off; the first action 50 steps from now.
    explicit ai_passenger_t(uint8 nr);
    uint8 get_ai_id() const override { return AI_PASSENGER; }

    // This player never builds railways.
    void set_rail_transport(bool) override { rail_transport = false; }
    // Switching on succeeds only while a bus exists.
    void set_active(bool on) override;
    // After the company's own completion chooses the bus again; without one the plan ends.
    void finish_rd() override;
    void step() override;
    // The company record, then the plan: state, hubs, waiting steps, towns and target.
    void rdwr(loadsave_t* file) override;

    state get_state() const { return state_; }
    // desc, unless it carries nothing or cannot move (a broken pak set's vehicle).
    static const vehicle_desc_t* usable_vehicle(const vehicle_desc_t* desc);

    // ---- hubs
    // The first passenger bus stop of this company whose base lies in the town's rectangle.
    halthandle_t get_our_hub(const stadt_t* city) const;
    // Our hub's base in the town, else the best free hub place in its rectangle.
    koord find_place_for_hub(const stadt_t* city) const;
    // The best place for a bus hub in the rectangle lo..ru nearest basis: a usable stop on a
    // road at once, else a straight or dead-end road, else natural ground (2 tiles worse).
    koord find_area_for_hub(koord lo, koord ru, koord basis) const;

    // ---- bus lines, coverage and ferries
    // A truck line over the count stops with anz_vehikel buses from startpos2d; with do_wait
    // the buses wait for 10 % load at every stop after the first.
    void create_bus_transport_vehikel(koord startpos2d, int anz_vehikel, const koord* stops, int count,
                                      bool do_wait);
    // Walks the roads from start depth first, placing stops where houses lack service, until
    // the line's schedule has limit entries. Needs the tile marker (cover_city_with_bus_route).
    void walk_city(linehandle_t line, grund_t* start, int limit);
    // A local bus line from the stop at start_pos along the town's roads; deleted again when
    // it found fewer than two stops.
    void cover_city_with_bus_route(koord start_pos, int number_of_stops);
    // The shore tile nearest town s's town hall on which a dock fits, or koord::invalid.
    static koord find_harbour_pos(karte_t* welt, const stadt_t* s);
    // A ferry line from the start town to a town (target_pos its town hall) or a dock on
    // water; builds docks, their road links and bus feeders as needed. What it built before a
    // failure stays.
    bool create_water_transport_vehikel(const stadt_t* start_stadt, koord target_pos);

    // ---- airports
    // A small airport with its 3 x 3 square at pos extending toward the town, joined by road
    // to the town's hub; the airport's bus stop, or unbound (the air ways go again).
    halthandle_t build_airport(const stadt_t* city, koord pos, int rotation);
    // The airport square for a site at pos near a town whose corner is lo: a site west (north)
    // of the town is mirrored so that the square reaches from pos back toward the town; size
    // gets the signed extent (+-2 each way) and the result is the square's first corner.
    static koord airport_square(koord pos, koord lo, koord& size);
    // An air line with one aircraft between two towns, with airports and bus feeders.
    bool create_air_transport_vehikel(const stadt_t* start_stadt, const stadt_t* end_stadt);

    // ---- line care
    enum line_care_t { LINE_KEEP, LINE_ADD_CONVOY, LINE_REMOVE_CONVOY };
    // What the ratio of free capacity to carried passengers asks of a line: another convoy
    // under 10 % free, one fewer over 40 % free when it has more than one.
    static line_care_t line_care(sint64 capacity, sint64 transported, uint32 convoys);
    // Looks after one bus or air line; true when it acted (which ends the visit).
    bool care_for_line(linehandle_t line);
    // The free seats of the line's convoys that stand loading: a convoy books its free seats
    // only when it leaves, so one waiting for a load has carried passengers on the books but
    // not yet the seats it still offers.
    static sint64 unbooked_free_seats(linehandle_t line);

    void notify_town_removed(const stadt_t* town) override;
    void notify_attraction_removed(const gebaeude_t* attraction) override;

protected:
    // Drops the plan's towns, attraction and factory that have left the world meanwhile.
    void forget_vanished();
    // The step's states, one each.
    void step_init();
    void step_find_hub();
    void step_choose_bus();
    void step_road_route();
    void step_water_route();
    void step_air_route();
    void step_check_convoi();

    // Whether a line's schedule exists, has entries, and the line has convoys to copy.
    static bool line_has_schedule(linehandle_t line);
    // A new convoy of one vehicle of desc at pos on line, started; false when none was made.
    bool add_convoy_on_line(const vehicle_desc_t* desc, koord3d pos, linehandle_t line);
    // A news message of the company at pos with the bus's image.
    void announce(const char* text, koord pos) const;
    // Removes the air ways of an unfinished airport around its centre.
    void remove_airport_ways(koord centre) const;
    // The frame clock may run here; never in network games, never re-entering this player.
    static void searching(const char* caller);

    state state_ = NR_INIT;
    const vehicle_desc_t* road_vehicle = nullptr;
    const way_desc_t* road_weg = nullptr;
    sint32 next_construction_steps = 0;
    koord platz1 = koord(0, 0);
    koord platz2 = koord(0, 0);
    stadt_t* start_stadt = nullptr;
    stadt_t* end_stadt = nullptr;
    gebaeude_t* end_attraction = nullptr;
    fabrik_t* ziel = nullptr;
    // The shared tile marker, set only while a town's roads are walked.
    marker_t* marker = nullptr;
    // Set while step() runs, so that a frame run from a search cannot step this player again.
    bool stepping = false;
};
