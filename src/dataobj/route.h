// The path of a vehicle over tiles (route_t) and the tile searches that find it. The searches of
// a thread share its small stack of node pools that are allocated once and only grow; a search
// expands at most max_route_steps nodes and allocates nothing once its pool and open list are warm.
#pragma once

#include "dataobj/koord3d.h"
#include "jortypes.h"

class grund_t;
class karte_t;
class loadsave_t;
class route_step_cache_t;
class test_driver_t;

class route_t {
public:
    enum route_result_t { no_route = 0, valid_route = 1, valid_route_halt_too_short = 3 };

    // One node of a tile search.
    struct ANode {
        ANode* parent;
        const grund_t* gr;
        uint32 f;        // cost so far plus estimate
        uint32 g;        // cost so far
        uint8 dir;       // step into this node or'ed with the step into its parent
        uint8 ribi_from; // the single direction of the step into this node
        uint16 count;    // steps from the start: the node's index in the route
        uint8 jps_ribi;  // directions in which this node may be expanded
        // The step into this node changed direction after a first step (the vehicle search sets
        // it): a change out of it finishes a corner, so its parent need not be read.
        bool turned;

        bool operator<=(const ANode& k) const { return f < k.f || (f == k.f && g <= k.g); }
    };

    // The most nodes one expansion of any search adds (the way search adds up to 11).
    static constexpr uint32 MAX_EXPANSION = 11;
    // Searches nested through the frame check beyond this depth fail.
    static constexpr uint32 MAX_POOLS = 4;

    // Storage of one running search: the nodes, the open list and the visited marks.
    struct node_pool_t;

    // The step limit of the searches, taken from max_route_steps at each search start; each
    // thread has its own, so that searches on several threads keep their own limits.
    static constinit thread_local uint32 MAX_STEP;

    // Sets MAX_STEP from the world's current settings (at least 1).
    static void set_max_step(const karte_t* welt);
    // Takes the first free pool, grown to MAX_STEP + MAX_EXPANSION nodes; null (logged) when
    // every pool is held by a nested search.
    static node_pool_t* GET_NODE();
    // Gives a pool back; one that is not held is fatal.
    static void RELEASE_NODE(node_pool_t* pool);
    // The nodes of a pool taken by GET_NODE and their number.
    static ANode* get_nodes(node_pool_t* pool);
    static uint32 get_node_capacity(const node_pool_t* pool);
    // How many pools searches hold right now.
    static uint32 get_pools_in_use();
    // Frees the calling thread's pools that no search holds (tens of megabytes at the default
    // step limit), for when a burst of searches is over; the next search allocates afresh.
    static void free_idle_pools();

    const koord3d_vector_t& get_route() const { return route; }
    uint32 get_count() const { return route.get_count(); }
    bool empty() const { return route.empty(); }
    const koord3d& at(uint16 index) const { return route[index]; }
    const koord3d& front() const { return route.front(); }
    const koord3d& back() const { return route.back(); }
    bool is_contained(koord3d k) const { return route.is_contained(k); }
    uint32 index_of(koord3d k) const { return route.index_of(k); }

    void clear() { route.clear(); }
    void append(koord3d k) { route.append(k); }
    // Adds k in front of the start.
    void insert(koord3d k) { route.insert_at(0, k); }
    // Joins other (not empty) to the end; a shared end point is kept once.
    void append(const route_t* other);
    // Cuts the route behind index.
    void remove_koord_from(uint32 index);
    // Goes straight to dest's x and y over ground-level grounds, x first on ties (aircraft);
    // false when dest is off the map or the map edge stops the way there.
    bool append_straight_route(karte_t* welt, koord3d dest);
    void rotate90(sint16 y_size) { route.rotate90(y_size); }

    // Reads or writes the route; a count that is negative, above 65535 or longer than the
    // data is refused as a stream error and leaves the route empty.
    void rdwr(loadsave_t* file);

    // The cheapest route from start to ziel; on arrival at a stop it is extended in the
    // direction of travel until max_len tiles of that stop are covered.
    route_result_t calc_route(karte_t* welt, koord3d start, koord3d ziel, test_driver_t* tdriver,
                              sint32 max_khm, sint32 max_len);
    // The A* search from start to ziel; fills the route and answers true when found.
    bool intern_calc_route(karte_t* welt, koord3d ziel, koord3d start, test_driver_t* tdriver,
                           sint32 max_speed, uint32 max_cost);
    // The cheapest path to the nearest goal of the driver, first step in start_dir (or any
    // when all), never leaving a Manhattan distance below max_depth from start. A max_nodes
    // above 0 makes a search that would take more nodes fail quietly.
    bool find_route(karte_t* welt, koord3d start, test_driver_t* tdriver, uint32 max_khm, uint8 start_dir,
                    uint32 max_depth, bool coupling = false, uint32 max_nodes = 0);
    // Replaces staircases of a ship route between straight runs by even ones over water.
    void postprocess_water_route(karte_t* welt);

    // The turn cost of stepping from tmp (whose parent is parent) into a node of direction
    // new_dir; 0 when tmp is the start.
    static uint32 turn_cost(const ANode* tmp, uint8 new_dir);

    // Lets intern_calc_route read road squares from cache where it serves the search's world,
    // driver and speed (null: from the map). The cache must match the map as it is.
    void set_step_cache(const route_step_cache_t* cache) { step_cache = cache; }

private:
    koord3d_vector_t route;
    const route_step_cache_t* step_cache = nullptr;
};

// The four directions in the order the A* search tries them from pos towards target; the
// array is the thread's own and overwritten by its next call.
const ribi_t::ribi* get_next_dirs(const koord3d& pos, const koord3d& target);
