// The base of the computer players: the kinds of transport they may build, their construction
// speed, and the work they share (general tools, site searches, markers, simple roads). The
// site searches cover only the area asked for plus the station coverage; roads stop at 10000
// tiles.
#pragma once

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "finder/building_placefinder.h"
#include "halthandle_t.h"
#include "player/jorplay.h"

class goods_desc_t;
class karte_t;
class road_vehicle_t;
class vehicle_desc_t;
class way_desc_t;

class ai_t : public player_t {
public:
    // Company nr with every kind of transport off and the configured construction speed.
    explicit ai_t(uint8 nr);

    virtual void set_road_transport(bool yes) { road_transport = yes; }
    virtual void set_rail_transport(bool yes) { rail_transport = yes; }
    virtual void set_ship_transport(bool yes) { ship_transport = yes; }
    virtual void set_air_transport(bool yes) { air_transport = yes; }
    // Planning waits a random number of steps below this between plans.
    virtual void set_construction_speed(sint32 speed) { construction_speed = speed; }
    bool has_road_transport() const { return road_transport; }
    bool has_rail_transport() const { return rail_transport; }
    bool has_ship_transport() const { return ship_transport; }
    bool has_air_transport() const { return air_transport; }
    sint32 get_construction_speed() const { return construction_speed; }

    // The company record, then the construction speed and the four switches.
    void rdwr(loadsave_t* file) override;
    // A convoy without a route is destroyed on every machine alike; only the news or log line
    // depends on whether this machine's user plays this company.
    void report_vehicle_problem(convoihandle_t cnv, koord3d target) override;

    // Works general tool tool_id with param at the surface of k as this company; false (logged)
    // on any refusal, and for an id beyond the tool list.
    bool call_general_tool(int tool_id, koord k, const char* param);
    // The stop at the surface of pos this company may use; unbound off the map.
    halthandle_t get_halt(koord pos) const;
    // Whether a unit of goods could already travel from the stops covering start to dest.
    bool is_connected(koord start, koord dest, const goods_desc_t* goods) const;

    // Whether a straight station strip of |size.x + size.y| + 1 tiles from pos fits in the
    // first (or, for a longer strip, the second) direction of dirs; size then spans it.
    bool suche_platz(koord pos, koord& size, const koord* dirs) const;
    // The station strip of size nearest to target around the area of area_size at start;
    // start and size take the strip found. Rows north first, then west first.
    bool suche_platz(koord& start, koord& size, koord target, koord area_size) const;
    // The last land tile on the straight line from start to end (start when there is none).
    static koord find_shore(koord start, koord end);
    // A harbour tile sloping into water near the shore toward target, with a strip inland.
    bool find_harbour(koord& start, koord& size, koord target) const;

    // Marks (unmarks) the rectangle from place spanning size tiles, both corners included.
    void set_marker(koord place, koord size);
    void clean_marker(koord place, koord size);

    // Levels two road stop sites and joins them by road unless a short route exists; the
    // terraforming road wins when more than a tenth shorter and affordable.
    bool create_simple_road_transport(koord platz1, koord size1, koord platz2, koord size2,
                                      const way_desc_t* road);
    // The money a plan may spend on a way: the cash above an eighth of the starting money, the
    // floor below which the freight player stops planning; no bound where money does not count.
    sint64 way_budget() const;
    // Whether a way of cost fits way_budget(); logs the refusal of the way from a to b when not.
    bool way_affordable(sint64 cost, koord a, koord b, const char* caller) const;
    // Whether a route search of car can end at end at all: it arrives only on a tile the car may
    // enter, and without one it fails after reading every road reachable from its start.
    static bool road_search_can_arrive(const karte_t* welt, const road_vehicle_t& car, koord3d end);

    // Whether a terraforming road of t tiles beats a plain one of p tiles: more than a tenth
    // shorter, or no plain road at all (routes of up to 2 tiles count as none).
    static bool terraforming_pays(uint32 p, uint32 t) { return t > 2 && !(t * 10 >= p * 9 && p > 2); }

    // The registry's choice of vehicle for this company's month and obsolescence setting.
    const vehicle_desc_t* vehikel_search(waytype_t wt, uint32 target_power, sint32 target_speed,
                                         const goods_desc_t* goods, bool include_electric) const;

    // ---- headquarters and the tools' answers
    // Builds the first headquarters or the next level (in place when the footprint stays, else
    // near the city closest to the company's first stop) while more than the starting capital
    // remains after paying; false (logged) otherwise.
    bool built_update_headquarter();
    // Works general tool tool_id with param at the surface of k as this company, as
    // call_general_tool does; the tool's answer (null on success), "" for an unknown id.
    const char* work_general_tool(int tool_id, koord k, const char* param);

protected:
    // After levelling turned the site k into water: the water goes below the ground again, the
    // square takes back its climate cl, and the transitions around it are redrawn.
    void keep_site_dry(koord k, climate cl);

    bool road_transport = false;
    bool rail_transport = false;
    bool ship_transport = false;
    bool air_transport = false;
    sint32 construction_speed;
};

// A building site that also needs a road beside it (not inside it).
class ai_building_place_with_road_finder : public building_placefinder_t {
public:
    using building_placefinder_t::building_placefinder_t;
    bool is_area_ok(koord pos, sint16 w, sint16 h, climate_bits cl) const override;
    // Whether (x, y) has a road as its first way; false off the map.
    bool is_road_at(sint16 x, sint16 y) const;
};
