// A stop: the tiles that gather into one station with an owner, the goods waiting there, its
// connections to the stops its schedules reach and the goods route search over them. Reached
// through its halthandle_t; the route search keeps shared scratch state and is not reentrant.
#pragma once

#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "halthandle_t.h"
#include "jorobj.h"
#include "jorware.h"
#include "linehandle_t.h"
#include "tpl/binary_heap_tpl.h"
#include "tpl/inthashtable_tpl.h"
#include "tpl/slist_tpl.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

class cbuffer_t;
class fabrik_t;
class goods_desc_t;
class grund_t;
class loadsave_t;
class player_t;

class haltestelle_t {
public:
    // Facility bits of a stop.
    enum stationtyp {
        invalid = 0,
        loadingbay = 1,
        railstation = 2,
        dock = 4,
        busstop = 8,
        airstop = 16,
        monorailstop = 32,
        tramstop = 64,
        maglevstop = 128,
        narrowgaugestop = 256
    };
    // Services of a stop (bits of enables).
    enum station_flags { NOT_ENABLED = 0, PAX = 1, POST = 2, WARE = 4, CROWDED = 8 };
    // Results of search_route.
    enum routing_result_flags { NO_ROUTE = 0, ROUTE_OK = 1, ROUTE_WALK = 2, ROUTE_OVERCROWDED = 8 };

    // A stop reachable on some schedule, with the ride's weight.
    struct connection_t {
        halthandle_t halt;
        uint16 weight : 15;
        uint16 is_transfer : 1;
        connection_t() : weight(0), is_transfer(0) {}
        connection_t(halthandle_t h, uint16 w) : halt(h), weight(w & 0x7FFF), is_transfer(0) {}
    };
    // The connections of one goods category.
    struct link_t {
        vector_tpl<connection_t> connections;
        bool is_transfer = false;
        // 65535: undecided.
        uint16 catg_connected_component = UNDECIDED_COMPONENT;
    };
    static constexpr uint16 UNDECIDED_COMPONENT = 65535;

    // A tile of the stop with its two lane reservations.
    struct tile_t {
        grund_t* grund;
        convoihandle_t reservation[2];
        explicit tile_t(grund_t* gr = nullptr) : grund(gr) {}
        bool operator==(const tile_t& o) const { return grund == o.grund; }
    };

    // Every stop in existence, in creation order.
    static vector_tpl<halthandle_t> alle_haltestellen;

    // Creates a stop without tiles at k for the player and binds a handle to it.
    static halthandle_t create(koord k, player_t* player);
    // Deletes the stop when the handle is bound.
    static void destroy(halthandle_t halt);
    // Deletes every stop, the last first.
    static void destroy_all();
    // Removes the stop tile at pos with its building, and the stop with its last tile.
    static bool remove(player_t* player, koord3d pos);
    // The stop the player may use at pos (on water: the player's dock in reach, else a public one).
    static halthandle_t get_halt(koord3d pos, const player_t* player);
    // Old savegames name stops by a tile: the stop recorded for k (a placeholder is made when
    // none is); null off the map or when no old savegame is being read.
    static halthandle_t get_halt_koord_index(koord k);
    // Starts and ends the table of get_halt_koord_index around loading an old savegame.
    static void start_load_koord_index();
    static void end_load_koord_index();

    // The stops' share of a world step: connection rebuilding and rerouting within 128 units.
    static void step_all();
    // One stop's share of phase what, charging units_remaining; false when units ran out.
    bool step(uint8 what, sint16& units_remaining);
    // Reroutes waiting goods category by category while units remain; true when all are done.
    bool reroute_goods(sint16& units_remaining);
    // Makes the next step_all start a new pass.
    static void reset_routing();
    // 0 resting, 1 rebuilding connections, 2 rerouting goods.
    static uint8 get_rerouting_status() { return status_step; }
    // The month change: the crowded news for the active player, then the statistics roll.
    void new_month();

    // Marks (or unmarks) the catchment area around every tile of the stop.
    void mark_unmark_coverage(bool mark) const;

    // ---- the stop's window and other stops in reach (jorhalt_window.cc)
    // Opens the stop's information window, or brings it to the top when open.
    void open_info_window();
    // Whether a building tile of halt lies within this stop's coverage.
    bool is_halt_covered(const halthandle_t& halt) const;

    // Adds a tile; false when the ground is one already.
    bool add_grund(grund_t* gr, bool relink_factories = true);
    // Removes a tile; false for a null ground or one that is not a tile of the stop.
    bool rem_grund(grund_t* gr);
    // Picks the tile nearest the buildings' weighted centre as the base tile.
    void recalc_basis_pos();
    // Adds the kinds, services and capacity of the building on gr.
    void add_to_station_type(grund_t* gr);
    // Derives kinds, services and capacities again from every tile.
    void recalc_station_type();

    koord get_basis_pos() const { return tiles.empty() ? koord::invalid : get_init_pos(); }
    // The position of the first (base) tile, koord3d::invalid without tiles.
    koord3d get_basis_pos3d() const;
    koord get_init_pos() const { return init_pos; }
    // The tile ground nearest to k (first wins ties); null without tiles.
    grund_t* get_ground_closest_to(koord k) const;
    // The position of the tile nearest to start, or koord::invalid without tiles.
    koord get_next_pos(koord start) const;
    bool existiert_in_welt() const { return !tiles.empty(); }
    player_t* get_owner() const { return owner; }
    const slist_tpl<tile_t>& get_tiles() const { return tiles; }
    uint32 get_tile_count() const { return tiles.get_count(); }
    uint16 get_station_type() const { return station_type; }
    uint8 get_enables() const { return enables; }
    // Capacity for 0 passengers, 1 mail, 2 freight.
    uint32 get_capacity(int i) const { return i >= 0 && i < 3 ? capacity[i] : 0; }
    // Whether the stop serves a goods category index.
    bool is_enabled(uint8 catg_index) const;
    bool is_enabled(const goods_desc_t* desc) const;
    // Whether goods of goods index i exceed their capacity here.
    bool is_overcrowded(uint8 i) const { return (overcrowded[i / 8] & (1 << (i % 8))) != 0; }
    // Marks goods index i as over (or within) capacity; the stop status sets it.
    void set_overcrowded(uint8 i, bool on);

    // The stop's name: the text of its base ground; "Unnamed" without tiles, "Unknown" when
    // the base ground carries no text.
    const char* get_name() const;
    // Gives the stop a name (null: none), kept in the table of all names; a map label on the
    // base ground keeps its text. A name another stop has is taken over (logged).
    void set_name(const char* new_name);
    // A new name for a stop at k that no bound stop has: from the nearest city, the stop's
    // factories, landmarks, streets and districts through the name patterns, numbered as the
    // last resort; typ is the key of the stop word. May draw a game random number; the
    // caller deletes it with delete[].
    char* create_name(koord k, const char* typ) const;
    // The stop carrying that name, or null.
    static halthandle_t get_halt_by_name(const char* name) { return all_names.get(name); }

    // -- connections
    // Rebuilds this stop's connections from its schedules; returns the entries scanned.
    sint32 rebuild_connections();
    // Rebuilds the connections of every stop this one is connected to.
    void rebuild_linked_connections();
    // Numbers the connected components of every category.
    static void rebuild_connected_components();
    // Spreads the component number comp to every stop reachable from this one (iteratively).
    void fill_connected_component(uint8 catg_idx, uint16 comp);
    // 1 same component, 0 not (or no connections), 255 undecided.
    uint8 is_connected(halthandle_t halt, uint8 catg_index) const;
    // The connections of a category; none for a category the stop was not made with.
    const vector_tpl<connection_t>& get_connections(uint8 catg_index) const {
        static const vector_tpl<connection_t> no_connections;
        return catg_index < all_links.get_count() ? all_links[catg_index].connections : no_connections;
    }
    bool is_transfer(uint8 catg_index) const {
        return catg_index < all_links.get_count() && all_links[catg_index].is_transfer;
    }
    uint16 get_catg_connected_component(uint8 catg_index) const {
        return catg_index < all_links.get_count() ? all_links[catg_index].catg_connected_component
                                                  : UNDECIDED_COMPONENT;
    }
    // Convoys without a line whose schedules call here.
    const vector_tpl<convoihandle_t>& get_registered_convoys() const { return registered_convoys; }
    // Registers a convoy whose schedule calls here (not yet registered).
    void register_convoy(convoihandle_t cnv) { registered_convoys.append_unique(cnv); }
    // ---- convoys leaving (schedule binding)
    // Takes a convoy out of the registered ones (nothing when it is not there).
    void unregister_convoy(convoihandle_t cnv) { registered_convoys.remove(cnv); }
    // The same for many convoys at once, in one pass over the registered ones.
    void unregister_convoys(const vector_tpl<convoihandle_t>& gone);
    void register_convoys(const vector_tpl<convoihandle_t>& more);
    // Lines whose schedules call here.
    const vector_tpl<linehandle_t>& get_registered_lines() const { return registered_lines; }
    // Registers a line whose schedule calls here (not yet registered).
    void register_line(linehandle_t line) { registered_lines.append_unique(line); }
    // -- lines leaving the stop (the line's own stop registration)
    // Removes a line from the registered lines; nothing when it is not registered.
    void remove_line(linehandle_t line) { registered_lines.remove(line); }

    // -- tile reservation (lane 1 everywhere, lane 2 on roads in halt_mode; not saved)
    // Reserves gr's tile for cnv; true also when cnv already holds it.
    bool reserve_position(grund_t* gr, convoihandle_t cnv);
    // Releases cnv's lane on gr's tile; false (logged) when it held none.
    bool unreserve_position(grund_t* gr, convoihandle_t cnv);
    // Whether reserve_position would succeed for a vehicle that is not a road vehicle.
    bool is_reservable(const grund_t* gr, convoihandle_t cnv) const;
    // Lane bits for cnv on a road tile: 1 lane 1 free, 2 lane 2 free, 3 both, 0 none; the lane
    // cnv holds answers alone.
    uint8 get_empty_lane(const grund_t* gr, convoihandle_t cnv) const;
    // Whether some tile would take a vehicle of object type d on way type w.
    bool find_free_position(waytype_t w, convoihandle_t cnv, obj_t::typ d) const;
    // The first tile ground with a way of type w (any_wt: any way), or null.
    grund_t* find_matching_position(waytype_t w) const;

    // -- routing
    // Searches a route for ware from any start stop to a stop covering its target.
    static routing_result_flags search_route(const halthandle_t* start_halts, uint16 start_halt_count,
                                             bool no_routing_over_overcrowding, ware_t& ware,
                                             ware_t* return_ware = nullptr);
    // Routes ware from this stop, reusing the previous exploration of the same origin and category.
    void search_route_resumable(ware_t& ware);
    // Takes a newly routed packet in; returns its amount.
    uint32 starte_mit_route(ware_t ware);
    // Connections search_route has looked at since the program started (for measurements).
    static uint64 get_search_route_connections() { return search_route_connections; }

    // -- storage
    // Stores a packet without merging (into the first empty slot).
    void add_ware_to_halt(ware_t ware);
    // Merges the packet into a stored one of the same destination; false when none matches.
    bool vereinige_waren(const ware_t& ware);
    // Accepts an unloaded packet: delivers, merges or reroutes it; returns its amount.
    uint32 liefere_an(ware_t ware);
    // Delivers a packet to the factory at its target; returns the amount the factory had no
    // room for (0 when it took all, or has no input for the goods).
    uint32 liefere_an_fabrik(const ware_t& ware) const;
    // Loads packets whose next transfer is one of destination_halts (nearest first) into load.
    void fetch_goods(slist_tpl<ware_t>& load, const goods_desc_t* good_category, uint32 requested_amount,
                     const vector_tpl<halthandle_t>& destination_halts);
    // Queues the convoy for loading and runs the loading pass once per world step.
    void request_loading(convoihandle_t cnv);
    // Takes back up to menge of the stored goods matching w's goods and target; false when none.
    bool recall_ware(ware_t& w, uint32 menge);
    // Moves every stored packet to halt.
    void transfer_goods(halthandle_t halt);
    uint32 get_ware_summe(const goods_desc_t* desc) const;
    uint32 get_ware_fuer_zielpos(const goods_desc_t* desc, koord zielpos) const;
    uint32 get_ware_fuer_zwischenziel(const goods_desc_t* desc, halthandle_t zwischenziel) const;
    // The packets of a category index (null when none were ever stored).
    const vector_tpl<ware_t>* get_warray(uint8 catg_index) const {
        return catg_index < cargo.get_count() ? cargo[catg_index] : nullptr;
    }
    bool get_resort_freight_info() const { return resort_freight_info; }
    void clear_resort_freight_info() { resort_freight_info = false; }

    // Creates up to count walking pedestrians at pos, then at its four neighbours; the count left.
    static int generate_pedestrians(koord3d pos, int count);

    // Rebuilds the list of factories in coverage.
    void verbinde_fabriken();
    void remove_fabriken(fabrik_t* fab) { fab_list.remove(fab); }
    // Unlinks the stop from every listed factory.
    void release_factory_links();
    const vector_tpl<fabrik_t*>& get_fab_list() const { return fab_list; }

    // ---- statistics, status and display (jorhalt_stats.cc)
    enum halt_cost_t {
        HALT_STAT_ARRIVED = 0,
        HALT_STAT_DEPARTED = 1,
        HALT_STAT_WAITING = 2,
        HALT_STAT_HAPPY = 3,
        HALT_STAT_UNHAPPY = 4,
        HALT_STAT_NO_ROUTE = 5,
        HALT_STAT_CONVOYS = 6,
        HALT_STAT_WALKED = 7,
        MAX_HALT_COST = 8
    };
    static constexpr int MAX_MONTHS = 12;
    // Adds amount to this month's row cost_type; a row outside the table is refused and logged.
    void book(sint64 amount, int cost_type);
    void init_financial_history();
    // One cell: month 0 is the current one; 0 outside the table.
    sint64 get_finance_history(int month, int cost_type) const;
    void add_pax_happy(int n);
    void add_pax_unhappy(int n);
    void add_pax_walked(int n) { book(n, HALT_STAT_WALKED); }
    void add_pax_no_route(int n) { book(n, HALT_STAT_NO_ROUTE); }

    // Draws the waiting-goods bars and the status bar above the base tile drawn at (xpos, ypos),
    // marking dirty what differs from the last drawn state. Reads the stop only, so the
    // threaded view may call it; after_display() records what was drawn.
    void display_status(sint16 xpos, sint16 ypos) const;
    // Records the bars and status colour as drawn; the main thread calls it after each
    // drawing of the view.
    void update_display_state();
    // update_display_state of every stop.
    static void after_display();
    // Palette index of the status colour (171 yellow: nothing waits and nothing left).
    uint8 get_status_color() const { return status_color; }
    uint16 get_status_farbe() const;
    // Recomputes the status colour, the overcrowding bits and this month's waiting row.
    void recalc_status();
    // The sorted list of waiting goods, rebuilt only when the goods changed since the last call.
    void get_freight_info(cbuffer_t& buf);
    // One line: the amounts waiting per goods type.
    void get_short_freight_info(cbuffer_t& buf) const;
    void set_sortby(uint8 order) {
        sortierung = order;
        resort_freight_info = true;
    }
    uint8 get_sortby() const { return sortierung; }
    // Convoys loading here now, in arrival order.
    const slist_tpl<convoihandle_t>& get_loading_convois() const { return loading_here; }
    // The history table, 12 months of MAX_HALT_COST values, month 0 the current one.
    const sint64* get_finance_history_data() const { return &financial_history[0][0]; }
    // Changes whenever the connections of any stop were rebuilt.
    static uint8 get_reconnect_counter() { return reconnect_counter; }
    // Monthly maintenance of the stop's buildings.
    sint64 calc_maintenance() const;

    // ---- ownership and merging (jorhalt_owner.cc)
    // Gives the stop and everything on its tiles to player (ways of others go to the public
    // player), moving maintenance and booking the transfer sums.
    void change_owner(player_t* player);
    // Absorbs halt_merged (owner change, statistics, tiles, goods) into this stop and deletes it.
    void merge_halt(halthandle_t halt_merged);
    // Gives the stop to player and absorbs the player's stops on or beside its tiles;
    // public_undertaking books no transfer sum.
    void make_private_and_join(player_t* player, bool public_undertaking);

    // ---- persistence (jorhalt_rdwr.cc)
    // Writes or reads the stop record.
    void rdwr(loadsave_t* file);
    // Makes a stop from its record in the stream.
    static halthandle_t create(loadsave_t* file);
    // Create and delete the position table of old savegames around loading a game.
    static void start_load_game() { start_load_koord_index(); }
    static void end_load_game() { end_load_koord_index(); }
    // Repairs a loaded stop once every record is read: factories, packets, kinds, name.
    void finish_rd();
    // Turns the stop's own positions and packets a quarter turn; y_size is the map's height - 1.
    void rotate90(sint16 y_size);
    // The world's stop records: the count, then every stop's record (loading creates them).
    static void rdwr_all(loadsave_t* file);
    // finish_rd of every loaded stop with owner and tiles, then deletes the others.
    static void finish_all_rd();

private:
    haltestelle_t(koord k, player_t* player);
    ~haltestelle_t();
    // The load constructor (persistence).
    explicit haltestelle_t(loadsave_t* file);
    // An empty packet list and link slot for every goods category, as both constructors need.
    void make_category_slots();
    // Adds halt's statistics to this stop's and zeroes them (merging).
    void take_statistics(haltestelle_t& halt);
    haltestelle_t(const haltestelle_t&) = delete;
    haltestelle_t& operator=(const haltestelle_t&) = delete;

    // Scratch of the route search per stop handle number.
    struct halt_data_t {
        halthandle_t transfer;
        uint16 best_weight;
        uint16 depth : 14;
        uint16 destination : 1;
        uint16 overcrowded : 1;
    };
    struct route_node_t {
        halthandle_t halt;
        uint16 aggregate_weight;
        route_node_t() : aggregate_weight(0) {}
        route_node_t(halthandle_t h, uint16 w) : halt(h), aggregate_weight(w) {}
        bool operator<=(const route_node_t& o) const { return aggregate_weight <= o.aggregate_weight; }
    };
    // Starts a new search run: markers of the old runs become stale.
    static void next_search_run();
    static bool is_marked(halthandle_t h) { return markers[h.get_id()] == current_marker; }
    static void mark(halthandle_t h) { markers[h.get_id()] = current_marker; }

    // The vector of a category, created on demand.
    vector_tpl<ware_t>& cargo_for(uint8 catg_index);

    halthandle_t self;
    player_t* owner;
    koord init_pos;
    slist_tpl<tile_t> tiles;
    uint16 station_type = invalid;
    uint8 enables = NOT_ENABLED;
    uint32 capacity[3] = {0, 0, 0};
    uint8 overcrowded[32] = {};
    vector_tpl<vector_tpl<ware_t>*> cargo;
    vector_tpl<link_t> all_links;
    vector_tpl<linehandle_t> registered_lines;
    vector_tpl<convoihandle_t> registered_convoys;
    vector_tpl<fabrik_t*> fab_list;
    slist_tpl<convoihandle_t> loading_here;
    sint32 last_loading_step = 0;
    uint8 last_catg_index = 255;
    bool resort_freight_info = true;
    uint8 sortierung = 0;

    sint64 financial_history[MAX_MONTHS][MAX_HALT_COST] = {};
    // The number of bars and the height of goods g's bar (with the overflow mark) as they are now.
    uint32 bar_count() const;
    sint16 bar_height(const goods_desc_t* g, bool* over = nullptr) const;

    uint8 status_color = 171;
    // 76 at creation, so that the first drawing marks the status bar dirty.
    uint8 last_status_color = 76;
    uint32 last_bar_count = 0;
    vector_tpl<sint16> last_bar_height;

    static stringhashtable_tpl<halthandle_t> all_names;
    // No bound stop is called name.
    static bool name_is_free(const char* name);
    static inthashtable_tpl<sint32, halthandle_t>* all_koords;
    static halt_data_t halt_data[65536];
    static uint8 markers[65536];
    static uint8 current_marker;
    static binary_heap_tpl<route_node_t> open_list;
    static halthandle_t last_search_origin;
    static uint8 last_search_ware_catg_idx;
    static uint16 resumable_allocation_pointer;
    static uint64 search_route_connections;
    static vector_tpl<uint16> dest_indices;
    static uint8 reconnect_counter;
    static uint8 status_step;
    static uint32 step_iter;
    static vector_tpl<convoihandle_t> stale_convois;
    static vector_tpl<linehandle_t> stale_lines;

    // ---- running waiting totals
    // The amount waiting per goods index, kept wherever packets are stored, merged, loaded,
    // taken back, moved or dropped, so that get_ware_summe and the status need no re-sum. A
    // packet always waits in the store of its goods' category, so the index alone is the key.
    vector_tpl<uint32> waiting_sum;
    void add_waiting(uint8 index, uint32 amount);
    void take_waiting(uint8 index, uint32 amount) {
        if (index < waiting_sum.get_count()) waiting_sum[index] -= amount;
    }
    // Sums every store again (after loading and repairs that touch the stores directly).
    void recount_waiting();
    // Stores again the rest of a delivered packet that its factory had no room for, counted
    // as under way to the factory once more.
    void keep_undelivered(const ware_t& ware, uint32 rest);
};
