// The way builder: plans one route of one kind of way (road, track, tram, canal, runway,
// power line, river) for one company and builds along it; its descriptor registry holds every
// way type of the pak set by name, the default way of each way type, and the choice of a way by
// type, speed and month. Lookups by name are hash-table finds; weg_search walks the whole
// registry. A route search holds one of the shared node pools and creates at most
// route_t::MAX_STEP nodes; one builder may search again, each search replacing the route.
#pragma once

#include "boden/wege/strasse.h"
#include "dataobj/koord3d.h"
#include "descriptor/way_desc.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

#include <memory>

class bridge_desc_t;
class depot_t;
class grund_t;
class monorailboden_t;
class player_t;
class tool_selector_t;
class tool_t;
class tunnel_desc_t;
class way_step_cache_t;

class way_builder_t {
public:
    // The low byte is the kind (the waytype it builds, except for rivers), the bits above flags.
    enum bautyp_t : uint32 {
        strasse = road_wt,
        schiene = track_wt,
        wasser = water_wt,
        monorail = monorail_wt,
        maglev = maglev_wt,
        schiene_tram = 7,
        narrowgauge = narrowgauge_wt,
        luft = air_wt,
        river = 0x7F,
        bautyp_mask = 0xFF,
        leitung = 0x80,
        // A computer player's order: stricter reuse rules.
        bot_flag = 0x100,
        elevated_flag = 0x200,
        terraform_flag = 0x400,
        tunnel_flag = 0x800
    };

    // Flags of a search candidate and node.
    enum build_type_t : uint8 {
        build_straight = 1,
        terraform = 2,
        build_tunnel_bridge = 4,
        is_upperlayer = 8
    };

    // One candidate neighbour of the node a search expands.
    struct next_gr_t {
        const grund_t* gr;
        sint32 cost;
        uint8 flag;
        // The tile search's copy of the ground's position and of whether it has the builder's way.
        koord3d pos = koord3d::invalid;
        bool has_way = false;
        // The square index when gr is the step snapshot's surface ground there, else all ones.
        uint32 square = 0xFFFFFFFFu;
    };

    explicit way_builder_t(player_t* player);
    ~way_builder_t();
    way_builder_t(const way_builder_t&) = delete;
    way_builder_t& operator=(const way_builder_t&) = delete;

    // Must come before any search; an underground kind without tunnel is fatal. Without a
    // company no bridge or tunnel is used.
    void init_builder(uint32 bautyp, const way_desc_t* desc, const tunnel_desc_t* tunnel = nullptr,
                      const bridge_desc_t* bridge = nullptr);
    // Existing ways on the route are never replaced (clears the faster-ways rule).
    void set_keep_existing_ways(bool keep) {
        keep_existing_ways = keep;
        keep_existing_faster_ways = false;
    }
    // Existing faster ways are never replaced (clears the keep-all rule).
    void set_keep_existing_faster_ways(bool keep) {
        keep_existing_faster_ways = keep;
        keep_existing_ways = false;
    }
    void set_keep_city_roads(bool keep) { keep_existing_city_roads = keep; }
    void set_build_sidewalk(bool on) { build_sidewalk = on; }
    // The cost limit of the route search.
    void set_maximum(uint32 n) { maximum = n; }
    void set_overtaking_mode(overtaking_mode_t m) { overtaking_mode = m; }
    void set_street_flag(uint8 f) { street_flag = f; }
    // Extra levels between the ground and an elevated way.
    void set_height_offset(uint8 h) { height_offset = h; }
    // A snapshot of the step rule the tile search reads where it serves this builder; null: none.
    void set_step_cache(const way_step_cache_t* cache) { step_cache = cache; }

    uint32 get_bautyp() const { return bautyp; }
    bool is_keep_existing_ways() const { return keep_existing_ways; }
    bool is_keep_existing_faster_ways() const { return keep_existing_faster_ways; }
    bool is_keep_city_roads() const { return keep_existing_city_roads; }
    bool is_route_reversed() const { return route_reversed; }
    uint32 get_maximum() const { return maximum; }
    const vector_tpl<uint32>& get_terraform_index() const { return terraform_index; }
    // How many nodes the tile searches of the last calc_route created, and how many neighbours
    // they examined (for profiling).
    uint32 get_search_nodes() const { return search_nodes; }
    uint32 get_search_examined() const { return search_examined; }

    // The cheapest route from one of the starts to one of the targets; afterwards get_count()
    // is 0 when none was found. Rivers and runways take exactly one start and one target.
    void calc_route(const vector_tpl<koord3d>& start, const vector_tpl<koord3d>& ziel);
    void calc_route(const koord3d& start, const koord3d& ziel);
    // The fixed staircase line from start to ziel (or back), or a runway along one axis.
    void calc_straight_route(koord3d start, koord3d ziel);
    uint32 get_count() const { return route.get_count(); }
    const koord3d_vector_t& get_route() const { return route; }
    // Builds the way on every square of the route (rivers skip water squares), reshaping the
    // land first where the search planned it.
    void build();
    // The price of building the current route (positive), terraforming included.
    sint64 calc_costs();

    // Whether the way may go from one ground to a neighbouring one (or, with from == to,
    // stand on it); when it may, *costs gets the step's cost. Rivers draw a random number.
    bool is_allowed_step(const grund_t* from, const grund_t* to, sint32* costs,
                         bool is_upperlayer = false) const;
    // The same test for a river, without the random part of the cost; reads the map only, so
    // it may run on several threads at once.
    bool is_allowed_river_step(const grund_t* from, const grund_t* to) const;

    // No owner, the same company, or the public service on either side.
    bool check_owner(const player_t* player1, const player_t* player2) const;
    // Whether a way may run between the two grounds as their way slopes stand.
    bool check_slope(const grund_t* from, const grund_t* to) const;
    // Whether the builder's way may enter bd (which may carry other ways) by step zv.
    bool check_crossing(const koord zv, const grund_t* bd, waytype_t wtyp, const player_t* player) const;
    // Whether step zv may enter bd past its power line or transformer.
    bool check_powerline(const koord zv, const grund_t* bd) const;
    // Whether a way may leave (or enter) a building's tile in direction dir.
    bool check_building(const grund_t* to, const koord dir) const;
    // Whether the two tiles can be reshaped to meet along their common edge; with the slope
    // pointers (both or neither) stores the new slopes (40/80 mean one/two levels higher).
    bool check_terraforming(const grund_t* from, const grund_t* to, uint8* new_from_slope = nullptr,
                            uint8* new_to_slope = nullptr) const;
    // Applies every planned reshaping to the map and books it; a vanished pair is skipped
    // with an error in the log.
    void do_terraforming();
    // The price of the planned reshaping (positive), as the tiles stand now.
    sint64 calc_terraforming_costs() const;

    // The estimate of the search: distance to the target box times the straight cost plus the
    // height distance times the slope cost.
    uint32 calc_distance(const koord3d& pos, const koord3d& mini, const koord3d& maxi) const;
    // The smallest and largest x, y and height of the targets (not empty).
    static void get_mini_maxi(const vector_tpl<koord3d>& ziel, koord3d& mini, koord3d& maxi);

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
    // Adds to the selector the build tools of the ways of that type and system type available
    // this month, slowest first, unless the scenario forbids the way tool; the last argument is
    // unused.
    static void fill_menu(tool_selector_t* selector, waytype_t wtyp, systemtype_t styp, sint16);
    // Usable: the cursor skin has a real menu icon (image 1); only these can be chosen.
    static bool is_usable(const way_desc_t* desc);

    // Forgets all descriptors and defaults without deleting them, deleting their build tools
    // (tests and pak reloads).
    static void clear_descs();

private:
    friend class way_step_cache_t;
    // The search; the route's cost or -1.
    sint32 intern_calc_route(const vector_tpl<koord3d>& start, const vector_tpl<koord3d>& ziel);
    sint32 intern_calc_route_elevated(koord3d start, koord3d ziel);
    bool intern_calc_route_runways(koord3d start, koord3d ziel);
    void intern_calc_straight_route(koord3d start, koord3d ziel);
    // Appends bridge and tunnel jumps over the obstacle ahead of from to next_gr.
    void check_for_bridge(const grund_t* parent_from, const grund_t* from, const vector_tpl<koord3d>& ziel);
    // The kinds of construction build() dispatches to.
    void build_road();
    void build_track();
    // Raises the route to the elevated level and adds the missing elevated grounds.
    void build_elevated();
    // The whole route of an underground builder, inside tunnels.
    void build_tunnel_tile();
    // The bridges and tunnels of the route's jumps, dips and ridges.
    void build_tunnel_and_bridges();
    void build_powerline();
    // Cuts the bed from the mouth (entry 0) upstream, lays the river and widens it downstream.
    void build_river();
    // One-way mask of the road at route entry i, closing the direction back along the route.
    void update_ribi_mask_oneway(strasse_t* str, uint32 i);
    // The step rule; draw_random false leaves the river's random cost out.
    bool allowed_step(const grund_t* from, const grund_t* to, sint32* costs, bool upperlayer,
                      bool draw_random) const;
    // The elevated level above a ground-layer tile, or one of this builder's placeholders.
    const grund_t* elevated_level(const grund_t* gr, int placeholder) const;
    // What the step rule asks of a ground's objects, found in one pass over them.
    struct ground_objects_t {
        const grund_t* gr = nullptr;
        const obj_t* building = nullptr; // as grund_t::find_building answers
        const depot_t* depot = nullptr;  // as grund_t::get_depot answers
        const obj_t* leitung = nullptr;  // as grund_t::get_leitung answers
    };
    // check_building and check_powerline on the objects of a ground found already.
    bool building_allows(const ground_objects_t& objects, koord dir) const;
    bool powerline_allows(const ground_objects_t& objects, koord zv, const grund_t* bd) const;
    // The objects of gr; while a search runs, from a table kept for that search only, since
    // every step reads both its grounds and most grounds are read by several steps.
    ground_objects_t objects_of(const grund_t* gr) const;
    // Starts an empty table for objects_of; the map must not change until it is stopped.
    void start_objects_memo() const;
    void stop_objects_memo() const { objects_memo_on = false; }
    // Keeps the table from its construction to its end.
    class objects_memo_scope_t {
    public:
        explicit objects_memo_scope_t(const way_builder_t& b) : builder(b) { b.start_objects_memo(); }
        ~objects_memo_scope_t() { builder.stop_objects_memo(); }
        objects_memo_scope_t(const objects_memo_scope_t&) = delete;
        objects_memo_scope_t& operator=(const objects_memo_scope_t&) = delete;

    private:
        const way_builder_t& builder;
    };
    // The step limit of a search on this map, the setting capped at what the map can need.
    static uint32 step_limit(uint32 starts);

    vector_tpl<next_gr_t> next_gr;
    player_t* player_builder;
    uint32 bautyp = strasse;
    const way_desc_t* desc = nullptr;
    const bridge_desc_t* bridge_desc = nullptr;
    const tunnel_desc_t* tunnel_desc = nullptr;
    overtaking_mode_t overtaking_mode = twoway_mode;
    uint8 street_flag = 0;
    uint8 height_offset = 0;
    bool keep_existing_ways = false;
    bool keep_existing_faster_ways = false;
    bool keep_existing_city_roads = false;
    bool build_sidewalk = false;
    uint32 maximum = 2000;
    koord3d_vector_t route;
    vector_tpl<uint32> terraform_index;
    bool route_reversed = false;
    uint32 search_nodes = 0;
    uint32 search_examined = 0;
    const way_step_cache_t* step_cache = nullptr;
    // Stand-ins for the elevated level above tiles that have none yet; each builder has its
    // own, so a search nested in another cannot move the other's.
    mutable std::unique_ptr<monorailboden_t> placeholder[2];
    // The table of objects_of, by ground address; empty entries have no ground.
    static constexpr uint32 OBJECTS_MEMO_BITS = 8;
    mutable std::unique_ptr<ground_objects_t[]> objects_memo;
    mutable bool objects_memo_on = false;
    // The world's ticks the table was made at: a frame run from inside the search moves them,
    // and the table starts anew.
    mutable sint64 objects_memo_ticks = 0;
};
