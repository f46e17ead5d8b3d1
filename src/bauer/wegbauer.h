// The way builder: plans a route for roads or rivers over the map surface and builds along it;
// its descriptor registry holds every way type of the pak set by name, the default way of each
// way type, and the choice of a way by type, speed and month. Lookups by name are hash-table
// finds; weg_search walks the whole registry; calc_route visits at most a budget of squares
// that grows with the maximum route length.
#pragma once

#include "dataobj/koord3d.h"
#include "descriptor/way_desc.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class bridge_desc_t;
class grund_t;
class player_t;
class tool_t;
class tunnel_desc_t;

class way_builder_t {
public:
    // What is built; the flags combine with the kind.
    enum bautyp_t {
        strasse = road_wt,
        // A river climbs from its mouth (start, a water square) to its source (end).
        river = 0x7F,
        bautyp_mask = 0xFF,
        terraform_flag = 0x200,
        // Underground way inside tunnels.
        tunnel_flag = 0x800
    };

    explicit way_builder_t(player_t* player) : player(player) {}

    void init_builder(uint32 bautyp, const way_desc_t* desc, const tunnel_desc_t* tunnel = nullptr,
                      const bridge_desc_t* bridge = nullptr);
    // Existing ways of the kind are used (and cost less) instead of being avoided.
    void set_keep_existing_ways(bool keep) { keep_existing_ways = keep; }
    // The longest route searched, in squares.
    void set_maximum(sint32 n) { maximum = n; }
    // Plans the cheapest route from start to end over surface grounds that climbs only along
    // straight slopes; afterwards get_count() is its number of squares (0 when none was found).
    sint32 calc_route(koord3d start, koord3d end);
    uint32 get_count() const { return route.get_count(); }
    const vector_tpl<koord3d>& get_route() const { return route; }
    // Builds the way on every square of the route (rivers skip water squares).
    void build();

    // The default power line, chosen by successfully_loaded; null when there is none.
    static const way_desc_t* leitung_desc;

    // Keeps the descriptor by name and gives a usable one its build tool; a same-named
    // earlier one is replaced (logged as doubled, its tool deleted) but not freed. Always true.
    static bool register_desc(way_desc_t* desc);
    // Chooses the default way of every way type; no road at all is fatal. True.
    static bool successfully_loaded();
    // The descriptor of that name, or null; with a non-zero month only when available then.
    static const way_desc_t* get_desc(const char* name, uint16 time = 0);
    // The usable way of that type and system type (type_all: any) that fits the speed limit
    // best: the fastest not above it, else the slowest; with a month, available ones first.
    static const way_desc_t* weg_search(waytype_t wtyp, sint32 speed_limit, uint16 time,
                                        systemtype_t system_type);
    // Of that way type: the one introduced first / retired last (usable or not), or null.
    static const way_desc_t* get_earliest_way(waytype_t wtyp);
    static const way_desc_t* get_latest_way(waytype_t wtyp);
    // True for month 0, else when any way of that type is available then.
    static bool waytype_available(waytype_t wtyp, uint16 time);
    // In registry order, the ways of exactly that type and system type that have a build tool
    // and are available in the world's timeline month. One shared list, refilled by each call.
    static const vector_tpl<const way_desc_t*>& get_way_list(waytype_t wtyp, systemtype_t styp);
    // With the timeline on: news of every way introduced or retired this month.
    static void new_month();
    // Appends the build tools of the ways of that type and system type available this month,
    // slowest first, unless the scenario forbids the way tool; the last argument is unused.
    static void fill_menu(vector_tpl<tool_t*>& tools, waytype_t wtyp, systemtype_t styp, sint16);
    // Usable: the cursor skin has a real menu icon (image 1); only these can be chosen.
    static bool is_usable(const way_desc_t* desc);

    // Forgets all descriptors and defaults without deleting them, deleting their build tools
    // (tests and pak reloads).
    static void clear_descs();

    // Whether the route may go from one surface ground to the next in direction dir; cost
    // gets the price of the step.
    bool is_allowed_step(const grund_t* from, const grund_t* to, ribi_t::ribi dir, uint32& cost) const;

private:

    player_t* player;
    uint32 bautyp = strasse;
    const way_desc_t* desc = nullptr;
    bool keep_existing_ways = false;
    sint32 maximum = 2000;
    vector_tpl<koord3d> route;
};
