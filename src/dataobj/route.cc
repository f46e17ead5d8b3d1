#include "dataobj/route.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>

#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/marker.h"
#include "dataobj/route_step_cache.h"
#include "dataobj/search_reads.h"
#include "dataobj/settings.h"
#include "dataobj/test_driver.h"
#include "jorintr.h"
#include "jormem.h"
#include "jorworld.h"
#include "tpl/binary_heap_tpl.h"
#include "utils/log.h"

constinit thread_local uint32 route_t::MAX_STEP = 0;

struct route_t::node_pool_t {
    ANode* nodes = nullptr;
    uint32 capacity = 0;
    bool in_use = false;
    binary_heap_tpl<ANode*> heap;
    // An entry of the A* open list: the node's f and g in one key that orders as the node does,
    // its index and the position of its square when the node is a cached one (x none_x when
    // not), so that the list's moves and a pop of a node closed already touch no node, and a
    // pop needs no division to find its square.
    struct open_entry_t {
        static constexpr uint16 none_x = 0xFFFF;
        uint64 key;
        uint32 node;
        uint16 x, y;
        bool operator<=(const open_entry_t& o) const { return key <= o.key; }
    };
    binary_heap_tpl<open_entry_t> open;
    // Per node of a search with a step cache: 1 + the index of its square when its ground is the
    // cached surface ground there, else 0.
    std::vector<uint32> square_of;
    // Clean between searches: a search unmarks the grounds of its nodes when it ends, so it
    // costs what it visits, not what the map holds.
    marker_t marker;
    int marker_x = -1;
    int marker_y = -1;

    ~node_pool_t() { free(nodes); }

    // The empty marker for the world's size.
    marker_t& clean_marker(const karte_t* welt) {
        const koord size = welt->get_size();
        if (size.x != marker_x || size.y != marker_y) {
            marker.init(size.x, size.y);
            marker_x = size.x;
            marker_y = size.y;
        }
        return marker;
    }
};

namespace {

// The pools of the outermost search and of searches nested through the frame check, per
// thread; freed when the thread ends.
thread_local std::unique_ptr<route_t::node_pool_t> pools[route_t::MAX_POOLS];

uint32 manhattan(koord a, koord b) {
    return (uint32)(std::abs(a.x - b.x) + std::abs(a.y - b.y));
}

// The eighth of the compass (north 0, clockwise) of a single or diagonal direction.
constexpr int octant(ribi_t::ribi r) {
    switch (r) {
    case ribi_t::north:
        return 0;
    case ribi_t::northeast:
        return 1;
    case ribi_t::east:
        return 2;
    case ribi_t::southeast:
        return 3;
    case ribi_t::south:
        return 4;
    case ribi_t::southwest:
        return 5;
    case ribi_t::west:
        return 6;
    default:
        return 7; // northwest
    }
}

// The turns the search's estimate counts from a step in direction a (single or diagonal) towards
// a goal in direction b, by their direction bits: none for the same direction or no direction.
struct turn_table_t {
    uint8 turns[16][16] = {};
    constexpr turn_table_t() {
        for (int a = 0; a < 16; a++)
            for (int b = 1; b < 16; b++) {
                if (a == b) continue;
                int t = (octant((ribi_t::ribi)a) - octant((ribi_t::ribi)b) + 8) % 8;
                turns[a][b] = (uint8)(t > 4 ? 8 - t : t);
            }
    }
};
constexpr turn_table_t turn_table;

// The direction from a square towards one dx, dy away, as ribi_type gives it.
inline ribi_t::ribi direction_towards(sint16 dx, sint16 dy) {
    return (ribi_t::ribi)((dx < 0   ? ribi_t::west
                           : dx > 0 ? ribi_t::east
                                    : 0) |
                          (dy < 0   ? ribi_t::north
                           : dy > 0 ? ribi_t::south
                                    : 0));
}

// The four directions in the order the search tries them from pos towards target.
inline void next_dirs_towards(const koord3d& pos, const koord3d& target, ribi_t::ribi* dirs) {
    const ribi_t::ribi x = target.x > pos.x ? ribi_t::east : ribi_t::west;
    const ribi_t::ribi y = target.y > pos.y ? ribi_t::south : ribi_t::north;
    const bool x_first = std::abs(pos.x - target.x) > std::abs(pos.y - target.y);
    dirs[0] = x_first ? x : y;
    dirs[1] = x_first ? y : x;
    dirs[2] = ribi_t::reverse_single(dirs[1]);
    dirs[3] = ribi_t::reverse_single(dirs[0]);
}

// Gives the pool back on every way out of a search, unmarking the grounds of the first used
// nodes (every ground the search marked is one of theirs).
class pool_guard_t {
public:
    pool_guard_t(route_t::node_pool_t* p, const uint32& used_nodes) : pool(p), used(used_nodes) {}
    ~pool_guard_t() {
        if (!pool) return;
        // A node without its ground stands for the cached surface ground of its square.
        marker_t& marker = pool->marker;
        marker.unmark_each(used, [&](uint32 i) {
            if (const grund_t* gr = pool->nodes[i].gr) {
                marker.unmark(gr);
            } else {
                marker.unmark_square((long)pool->square_of[i] - 1);
            }
        });
        route_t::RELEASE_NODE(pool);
    }
    pool_guard_t(const pool_guard_t&) = delete;
    pool_guard_t& operator=(const pool_guard_t&) = delete;

private:
    route_t::node_pool_t* pool;
    const uint32& used;
};

} // namespace

void route_t::set_max_step(const karte_t* welt) {
    const sint32 steps = welt ? welt->get_settings().get_max_route_steps() : 0;
    MAX_STEP = steps > 0 ? (uint32)steps : 1;
}

route_t::node_pool_t* route_t::GET_NODE() {
    const uint32 wanted = MAX_STEP + MAX_EXPANSION;
    for (auto& slot : pools) {
        if (!slot) slot = std::make_unique<node_pool_t>();
        node_pool_t* pool = slot.get();
        if (pool->in_use) continue;
        if (pool->capacity < wanted) {
            free(pool->nodes);
            pool->nodes = MALLOCN<ANode>(wanted);
            pool->capacity = wanted;
        }
        pool->in_use = true;
        return pool;
    }
    dbg->error("GET_NODE", "called while all %u lists are in use", (unsigned)MAX_POOLS);
    return nullptr;
}

void route_t::RELEASE_NODE(node_pool_t* pool) {
    if (!pool || !pool->in_use) dbg->fatal("RELEASE_NODE", "called while list free");
    pool->in_use = false;
}

route_t::ANode* route_t::get_nodes(node_pool_t* pool) {
    return pool->nodes;
}

uint32 route_t::get_node_capacity(const node_pool_t* pool) {
    return pool->capacity;
}

uint32 route_t::get_pools_in_use() {
    uint32 n = 0;
    for (const auto& slot : pools) n += slot && slot->in_use;
    return n;
}

void route_t::free_idle_pools() {
    for (auto& slot : pools)
        if (slot && !slot->in_use) slot.reset();
}

const ribi_t::ribi* get_next_dirs(const koord3d& pos, const koord3d& target) {
    static thread_local ribi_t::ribi dirs[4];
    next_dirs_towards(pos, target, dirs);
    return dirs;
}

uint32 route_t::turn_cost(const ANode* tmp, uint8 new_dir) {
    if (!tmp->parent || new_dir == tmp->dir) return 0;
    // A second change of direction in a row finishes a corner.
    if (tmp->dir != tmp->parent->dir && tmp->parent->parent) return 13;
    return ribi_t::is_perpendicular(tmp->dir, new_dir) ? 28 : 3;
}

// ---------------------------------------------------------------- editing

void route_t::append(const route_t* other) {
    assert(other != nullptr);
    assert(!other->empty());
    route.resize(route.get_count() + other->get_count());
    while (!route.empty() && route.back() == other->front()) route.pop_back();
    for (const koord3d& k : other->route) route.append(k);
}

void route_t::remove_koord_from(uint32 index) {
    while (route.get_count() > index + 1) route.pop_back();
}

bool route_t::append_straight_route(karte_t* welt, koord3d dest) {
    if (!welt->is_within_limits(dest.get_2d())) return false;
    assert(!route.empty());
    koord pos = route.back().get_2d();
    const koord ziel = dest.get_2d();
    route.resize(route.get_count() + manhattan(pos, ziel) + 2);
    dbg->message("route_t::append_straight_route()", "start from (%i,%i) to (%i,%i)", pos.x, pos.y, ziel.x,
                 ziel.y);
    while (pos != ziel) {
        if (std::abs(pos.x - ziel.x) >= std::abs(pos.y - ziel.y)) {
            pos.x += pos.x > ziel.x ? -1 : 1;
        } else {
            pos.y += pos.y > ziel.y ? -1 : 1;
        }
        const grund_t* gr = welt->lookup_kartenboden(pos);
        if (!gr) break;
        route.append(gr->get_pos());
    }
    dbg->message("route_t::append_straight_route()", "to (%i,%i) found.", ziel.x, ziel.y);
    return pos == ziel;
}

void route_t::rdwr(loadsave_t* file) {
    file->start_tag("route_t");
    sint32 max_n = (sint32)route.get_count() - 1;
    file->rdwr_long(max_n);
    if (file->is_loading()) {
        route.clear();
        // Checked before anything is allocated: a broken count must not reserve gigabytes.
        if (max_n < -1 || max_n > 65534 || file->is_error()) {
            if (!file->is_error()) {
                file->set_error("route_t::rdwr()", "a route of %lld points cannot be read",
                                (long long)max_n + 1);
            }
            file->end_tag("route_t");
            return;
        }
        const uint32 count = (uint32)(max_n + 1);
        // A count longer than the data must not reserve its length up front either.
        route.resize(count + 1 < 1024 ? count + 1 : 1024);
        for (uint32 i = 0; i < count; i++) {
            koord3d k;
            k.rdwr(file);
            if (file->is_error() || (file->is_eof() && i + 1 < count)) {
                route.clear();
                if (!file->is_error()) {
                    file->set_error("route_t::rdwr()", "a route of %u points ends after %u", count, i + 1);
                }
                break;
            }
            route.append(k);
        }
    } else {
        for (koord3d& k : route) k.rdwr(file);
    }
    file->end_tag("route_t");
}

// ---------------------------------------------------------------- searches

namespace {

using open_entry_t = route_t::node_pool_t::open_entry_t;

// What the A* loop of intern_calc_route reads, set up once a search.
struct astar_t {
    karte_t* welt;
    test_driver_t* tdriver;
    koord3d ziel;
    sint32 max_speed;
    uint32 max_cost;
    waytype_t wegtyp;
    bool is_airplane;
    bool is_ship;
    uint32 cost_upslope;
    const route_step_cache_t* cache;
    sint32 width;
    route_t::ANode* nodes;
    uint32 capacity;
    binary_heap_tpl<open_entry_t>* open;
    marker_t* marker;
    uint32* square_of; // with a cache, per node 1 + its square, or 0
    search_reads_t* reads;
};

// The cache's index of the square of a surface ground it keeps, or -1.
inline long cached_index(const route_step_cache_t* cache, sint32 width, const grund_t* g) {
    if (!cache || !g->ist_karten_boden()) return -1;
    const koord3d p = g->get_pos();
    const long i = p.x + (long)p.y * width;
    return cache->ground((uint32)i) == g ? i : -1;
}

// Starts fetching the cache's records north and south of the square. A prefetch of an address
// off the records is harmless, so the first and last rows need no test; the addresses are
// reckoned as integers, as pointers off the records would not be valid.
inline void prefetch_rows_around(const route_step_cache_t* cache, uint32 index, sint32 width) {
    const uintptr_t at = (uintptr_t)&cache->at(index);
    const uintptr_t row = (uintptr_t)width * sizeof(route_step_cache_t::square_t);
    __builtin_prefetch((const void*)(at - row));
    __builtin_prefetch((const void*)(at + row));
}

inline open_entry_t entry_of(const route_t::ANode* nodes, const route_t::ANode* n, long square, koord3d p) {
    return open_entry_t{(uint64)n->f << 32 | n->g, (uint32)(n - nodes),
                        square >= 0 ? (uint16)p.x : open_entry_t::none_x, (uint16)p.y};
}

// The A* loop from nodes[0], which the open list holds alone. CACHED: the search reads road
// squares from a.cache (no aircraft, no ship). Each instance is a function of its own: inlined
// into the setup, or serving both kinds of search, the loop loses its state from registers to the
// stack. Answers the last node taken, the goal when found; step_io counts the nodes made.
template <bool CACHED>
__attribute__((noinline)) route_t::ANode* run_astar(const astar_t& a, uint32& step_io, bool& found) {
    using ANode = route_t::ANode;
    karte_t* const welt = a.welt;
    test_driver_t* const tdriver = a.tdriver;
    const koord3d ziel = a.ziel;
    const sint32 max_speed = a.max_speed;
    const uint32 max_cost = a.max_cost;
    const waytype_t wegtyp = a.wegtyp;
    const bool is_airplane = !CACHED && a.is_airplane;
    const bool is_ship = !CACHED && a.is_ship;
    const uint32 cost_upslope = a.cost_upslope;
    // Null without CACHED: the paths that read it are then never taken.
    const route_step_cache_t* const cache = a.cache;
    const sint32 width = a.width;
    ANode* const nodes = a.nodes;
    const uint32 capacity = a.capacity;
    binary_heap_tpl<open_entry_t>& open = *a.open;
    marker_t& marker = *a.marker;
    uint32* const square_of = a.square_of;
    search_reads_t* const reads = a.reads;
    // A search nested in the frame check sets the limit again: read after each check.
    uint32 max_step = route_t::MAX_STEP;

    uint32 step = step_io;
    ANode* tmp = nodes;
    // The best node of the last expansion, taken next without passing the open list.
    open_entry_t held{};
    bool has_held = false;
    uint32 g_now = 0; // tmp's cost so far
    uint32 pass = 0;

    do {
        pass++;
        if (pass > 1 && pass % 4096 == 0) {
            step_io = step;
            interrupt_check("route_t::intern_calc_route()");
            max_step = route_t::MAX_STEP;
        }
        // The square of a cached node, whose ground the expansion then need not read.
        long index;
        open_entry_t e;
        if (has_held) {
            has_held = false;
            e = held;
            tmp = nodes + e.node;
            g_now = (uint32)e.key;
            index = !CACHED || e.x == open_entry_t::none_x ? -1 : e.x + (long)e.y * width;
            if (index >= 0) {
                marker.mark_square(index);
            } else {
                marker.mark(tmp->gr);
            }
        } else {
            e = open.pop();
            tmp = nodes + e.node;
            g_now = (uint32)e.key;
            index = !CACHED || e.x == open_entry_t::none_x ? -1 : e.x + (long)e.y * width;
            if (index >= 0 ? marker.test_and_mark_square(index) : marker.test_and_mark(tmp->gr)) continue;
        }
        const route_step_cache_t::square_t* here = CACHED && index >= 0 ? &cache->at((uint32)index) : nullptr;
        // Null for a cached node until a step the cache does not know needs it.
        const grund_t* gr = tmp->gr;
        const koord3d pos = here ? koord3d((sint16)e.x, (sint16)e.y, here->z) : gr->get_pos();
        if (pos == ziel) {
            found = true;
            break;
        }
        // An expansion reads the square and its four neighbours.
        if (reads) {
            reads->add(pos.get_2d(), 1);
            if (reads->should_stop()) break;
        }
        uint32 topnode_f = open.empty() ? max_cost : (uint32)(open.front().key >> 32);
        const ribi_t::ribi ribi_here = here ? (ribi_t::ribi)here->ribi : tdriver->get_ribi(gr);
        // Only the half-turn of the step that entered is barred; the start bars nothing.
        const ribi_t::ribi permitted =
            ribi_here & (ribi_t::ribi)~ribi_t::reverse_single(tmp->ribi_from) & tmp->jps_ribi;
        ribi_t::ribi next_dirs[4];
        next_dirs_towards(pos, ziel, next_dirs);
        // What turn_cost reads of the node and its parent, the same for every step out of it.
        const bool tmp_started = tmp->parent != nullptr;
        const bool tmp_turned = tmp->turned;
        const uint8 tmp_dir = tmp->dir;
        const uint8 tmp_ribi_from = tmp->ribi_from;
        const uint32 tmp_g = tmp->g;
        const uint16 tmp_count = tmp->count;
        if (here) {
            prefetch_rows_around(cache, (uint32)index, width);
        } else {
            // The neighbours' squares, grounds and ways are fetched together, level by level.
            planquadrat_t::prefetch_neighbours(welt, pos.get_2d(), permitted);
        }
        for (int r = 0; r < 4; r++) {
            const ribi_t::ribi d = next_dirs[r];
            if (!(permitted & d)) continue;
            const grund_t* to = nullptr;
            // The neighbour's record when the cache keeps it.
            const route_step_cache_t::square_t* there = nullptr;
            long there_index = -1;
            if (here) {
                if (!((here->neighbour | here->other) & d)) continue; // no way on in d
                if (here->neighbour & d) {
                    const koord dk(d);
                    there_index = index + dk.x + (long)dk.y * width;
                    // A closed neighbour is passed over whether the cache keeps it or not, so
                    // its record need not be read.
                    if (marker.is_marked_square(there_index)) continue;
                    there = &cache->at((uint32)there_index);
                    if (!(there->flags & route_step_cache_t::square_t::kept)) {
                        there = nullptr;
                        there_index = -1;
                    }
                }
            }
            if (is_airplane) {
                const koord p = pos.get_2d() + koord(d);
                if (welt->is_within_limits(p)) to = welt->lookup_kartenboden(p);
            }
            if (!to && !there) {
                if (CACHED && !gr) gr = cache->ground((uint32)index);
                grund_t* n = nullptr;
                if (!gr->get_neighbour(n, wegtyp, d)) continue;
                to = n;
                there_index = CACHED ? cached_index(cache, width, to) : -1;
            }
            const int di = __builtin_ctz((unsigned)d);
            uint32 step_cost;
            if (there) {
                if (!(there->flags & route_step_cache_t::square_t::passable)) continue;
                // A sign lets the way go on only back where we came from.
                if (there->sign_bars & d) continue;
                step_cost = there->cost_in[di];
            } else {
                if (!tdriver->check_next_tile(to) || marker.is_marked(to)) continue;
                const weg_t* w = to->get_weg(wegtyp);
                if (w && w->get_ribi_maske() && w->get_ribi() == ribi_t::reverse_single(d)) continue;
                step_cost = w ? (uint32)tdriver->get_cost(to, w, max_speed, d) : 1u;
            }

            const uint8 new_dir = tmp_started ? (uint8)(d | tmp_ribi_from) : d;
            uint32 new_g = tmp_g + step_cost;
            const bool turns = tmp_started && new_dir != tmp_dir;
            if (turns) new_g += tmp_turned ? 13 : ribi_t::is_perpendicular(tmp_dir, new_dir) ? 28 : 3;

            const koord3d to_pos =
                there ? koord3d((sint16)(pos.x + koord(d).x), (sint16)(pos.y + koord(d).y), there->z)
                      : to->get_pos();
            const uint32 dist = manhattan(to_pos.get_2d(), ziel.get_2d());
            uint32 estimate = dist;
            if (dist > 1) {
                const ribi_t::ribi ziel_dir =
                    direction_towards((sint16)(ziel.x - to_pos.x), (sint16)(ziel.y - to_pos.y));
                estimate += 3 * (uint32)turn_table.turns[new_dir & 15][ziel_dir];
            }
            if (cost_upslope) {
                const sint32 climb = (sint32)ziel.z - (there ? there->vmove_in[di] : to->get_vmove(d));
                if (climb > 0) estimate += cost_upslope * (uint32)climb;
            }

            if (step >= capacity) break; // never past the pool, whatever an expansion adds
            ANode* k = &nodes[step++];
            k->parent = tmp;
            k->gr = to; // null for a cached square
            k->g = new_g;
            k->f = new_g + estimate;
            k->dir = new_dir;
            k->ribi_from = d;
            k->count = (uint16)(tmp_count + 1);
            k->jps_ribi = ribi_t::all;
            k->turned = turns;
            if (CACHED) {
                square_of[k - nodes] = (uint32)(there_index + 1);
                // Most nodes are expanded soon after they are made: their neighbours come early.
                if (there_index >= 0) prefetch_rows_around(cache, (uint32)there_index, width);
            }
            if (is_ship && to->is_water() && tmp_started) {
                // Over open water go on straight, towards canals, or where the parent was closed.
                uint8 jps = (uint8)((~ribi_here & ribi_t::all) |
                                    static_cast<const wasser_t*>(to)->get_canal_ribi() | new_dir);
                if (gr->is_water()) jps |= static_cast<const wasser_t*>(gr)->get_canal_ribi();
                k->jps_ribi = jps;
            }
            const open_entry_t entry = entry_of(nodes, k, there_index, to_pos);
            if (k->f <= topnode_f) {
                if (has_held) open.insert(held);
                held = entry;
                has_held = true;
                topnode_f = k->f;
            } else {
                open.insert(entry);
            }
        }
    } while ((!open.empty() || has_held) && step < max_step && g_now < max_cost);
    step_io = step;
    return tmp;
}

} // namespace

bool route_t::intern_calc_route(karte_t* welt, koord3d ziel, koord3d start, test_driver_t* tdriver,
                                sint32 max_speed, uint32 max_cost) {
    search_reads_t* const reads = search_reads_t::recording();
    if (reads) {
        reads->add(start.get_2d(), 0);
        reads->add(ziel.get_2d(), 0);
    }
    const grund_t* start_gr = welt->lookup(start);
    const grund_t* ziel_gr = welt->lookup(ziel);
    if (!start_gr || !ziel_gr) return false;
    route.clear();
    if (!tdriver->check_next_tile(start_gr)) return false;

    const waytype_t wegtyp = tdriver->get_waytype();
    const bool is_airplane = wegtyp == air_wt;
    const bool is_ship = wegtyp == water_wt;
    const route_step_cache_t* const cache =
        step_cache && !is_airplane && !is_ship && step_cache->serves(welt, tdriver, max_speed) ? step_cache
                                                                                               : nullptr;
    const sint32 width = cache ? cache->get_width() : 0;

    set_max_step(welt);
    interrupt_check("route_t::intern_calc_route()");
    node_pool_t* pool = GET_NODE();
    if (!pool) return false;
    uint32 step = 0;
    pool_guard_t guard(pool, step);
    ANode* const nodes = pool->nodes;
    uint32* square_of = nullptr;
    if (cache) {
        if (pool->square_of.size() < pool->capacity) pool->square_of.resize(pool->capacity);
        square_of = pool->square_of.data();
    }

    ANode* tmp = &nodes[0];
    tmp->parent = nullptr;
    tmp->gr = start_gr;
    tmp->g = 0;
    tmp->f = manhattan(start.get_2d(), ziel.get_2d());
    tmp->dir = 0;
    tmp->ribi_from = ribi_t::none;
    tmp->count = 0;
    tmp->jps_ribi = ribi_t::all;
    tmp->turned = false;
    const long start_square = cached_index(cache, width, start_gr);
    if (square_of) square_of[0] = (uint32)(start_square + 1);
    step = 1;
    pool->open.clear();
    pool->open.insert(entry_of(nodes, tmp, start_square, start_gr->get_pos()));

    const astar_t a{welt,           tdriver,     ziel,
                    max_speed,      max_cost,    wegtyp,
                    is_airplane,    is_ship,     tdriver->get_cost_upslope(),
                    cache,          width,       nodes,
                    pool->capacity, &pool->open, &pool->clean_marker(welt),
                    square_of,      reads};
    bool found = false;
    tmp = cache ? run_astar<true>(a, step, found) : run_astar<false>(a, step, found);

    interrupt_check("route_t::intern_calc_route()");
    if (step >= MAX_STEP) {
        dbg->warning("route_t::intern_calc_route()",
                     "Too many steps (%i>=max %i) in route (too long/complex)", (int)step, (int)MAX_STEP);
        return false;
    }
    if (!found || tmp->g >= max_cost || !tmp->parent) return false;

    auto pos_of = [&](const ANode* n) {
        if (n->gr) return n->gr->get_pos();
        const uint32 i = square_of[n - nodes] - 1;
        return koord3d((sint16)(i % (uint32)width), (sint16)(i / (uint32)width), cache->at(i).z);
    };
    const ANode* target = tmp;
    for (const ANode* n = target; n; n = n->parent) {
        const koord3d p = pos_of(n);
        route.store_at(n->count, p);
        if (n->f > target->g) {
            const uint32 dist = manhattan(p.get_2d(), ziel.get_2d());
            dbg->warning("route_t::intern_calc_route()",
                         "Problem with heuristic:  from %s to %s at %s, best = %d, cost = %d, heur = %d, "
                         "dist = %d, turns = %d",
                         start.get_2d().get_str(), ziel.get_fullstr(), p.get_2d().get_str(), (int)target->g,
                         (int)n->g, (int)n->f, (int)dist, (int)(n->f - n->g - dist));
        }
    }
    if (is_ship) postprocess_water_route(welt);
    return true;
}

route_t::route_result_t route_t::calc_route(karte_t* welt, koord3d start, koord3d ziel,
                                            test_driver_t* tdriver, sint32 max_khm, sint32 max_len) {
    route.clear();
    interrupt_check("route_t::calc_route()");
    const bool ok = intern_calc_route(welt, ziel, start, tdriver, max_khm, 0xFFFFFFFFu);
    interrupt_check("route_t::calc_route()");
    if (!ok) {
        dbg->message("route_t::calc_route()", "No route from %d,%d to %d,%d found", ziel.x, ziel.y, start.x,
                     start.y);
        route.clear();
        route.append(ziel);
        return no_route;
    }
    if (max_len <= 1) return valid_route;
    const grund_t* gr = welt->lookup(ziel);
    const halthandle_t halt = gr ? gr->get_halt() : halthandle_t();
    if (!halt.is_bound()) return valid_route;

    for (sint32 i = (sint32)route.get_count() - 1; i >= 0; i--) {
        const grund_t* on = welt->lookup(route[(uint32)i]);
        if (!on || !(on->get_halt() == halt)) break;
        if (--max_len == 0) return valid_route;
    }

    const uint32 n = route.get_count();
    const ribi_t::ribi dir = n >= 2 ? ribi_type(route[n - 2], route[n - 1]) : (ribi_t::ribi)ribi_t::none;
    if (!ribi_t::is_single(dir)) return valid_route_halt_too_short;
    const waytype_t wt = tdriver->get_waytype();
    ribi_t::ribi permitted = tdriver->get_ribi(gr);
    for (;;) {
        if (!(permitted & dir)) return valid_route_halt_too_short;
        grund_t* next = nullptr;
        if (!gr->get_neighbour(next, wt, dir)) return valid_route_halt_too_short;
        if (!(next->get_halt() == halt) || !tdriver->check_next_tile(next)) return valid_route_halt_too_short;
        const weg_t* w = next->get_weg(wt);
        if (!w || (w->get_ribi_maske() & dir)) return valid_route_halt_too_short;
        route.append(next->get_pos());
        permitted = tdriver->get_ribi(next);
        gr = next;
        if (--max_len == 0) return valid_route;
    }
}

bool route_t::find_route(karte_t* welt, koord3d start, test_driver_t* tdriver, uint32 max_khm,
                         uint8 start_dir, uint32 max_depth, bool coupling, uint32 max_nodes) {
    const grund_t* start_gr = welt->lookup(start);
    if (!start_gr) return false;
    assert(start_dir == ribi_t::all || ribi_t::is_single(start_dir));
    const waytype_t wegtyp = tdriver->get_waytype();
    set_max_step(welt);
    interrupt_check("route_t::find_route()");
    route.clear();
    if (!tdriver->check_next_tile(start_gr)) return false;

    node_pool_t* pool = GET_NODE();
    if (!pool) return false;
    uint32 step = 0;
    pool_guard_t guard(pool, step);
    ANode* const nodes = pool->nodes;
    const uint32 capacity = pool->capacity;
    binary_heap_tpl<ANode*>& open = pool->heap;
    marker_t& marker = pool->clean_marker(welt);

    ANode* tmp = &nodes[0];
    tmp->parent = nullptr;
    tmp->gr = start_gr;
    tmp->count = 0;
    tmp->f = tmp->g = 0;
    tmp->dir = 0;
    // The start's barred half-turns leave start_dir as the only first step.
    tmp->ribi_from = start_dir == ribi_t::all ? (uint8)ribi_t::none
                                              : (uint8)(~ribi_t::reverse_single(start_dir) & ribi_t::all);
    tmp->jps_ribi = ribi_t::all;
    step = 1;
    const uint32 limit = max_nodes > 0 ? std::min(MAX_STEP, max_nodes) : MAX_STEP;
    sint16 coupling_steps = 0;
    open.clear();
    open.insert(tmp);
    const koord start_2d = start.get_2d();
    bool found = false;
    uint32 pass = 0;

    do {
        pass++;
        if (pass > 1 && step % 4096 == 0) interrupt_check("route_t::find_route()");
        tmp = open.pop();
        if (marker.test_and_mark(tmp->gr)) continue;
        const grund_t* gr = tmp->gr;
        const grund_t* prev = tmp->parent ? tmp->parent->gr : nullptr;
        if (coupling ? tdriver->is_coupling_target(gr, prev, coupling_steps) : tdriver->is_target(gr, prev)) {
            found = true;
            break;
        }
        const ribi_t::ribi permitted =
            tdriver->get_ribi(gr) & (ribi_t::ribi)~ribi_t::reverse_single(tmp->ribi_from);
        for (const ribi_t::ribi d : ribi_t::nsew) {
            if (!(permitted & d)) continue;
            if (manhattan(gr->get_pos().get_2d() + koord(d), start_2d) >= max_depth) continue;
            grund_t* to = nullptr;
            if (!gr->get_neighbour(to, wegtyp, d)) continue;
            if (marker.is_marked(to) || !tdriver->check_next_tile(to, true)) continue;
            const uint8 new_dir = tmp->parent ? (uint8)(d | tmp->ribi_from) : d;
            if (step >= capacity) break;
            ANode* k = &nodes[step++];
            k->parent = tmp;
            k->gr = to; // null for a cached square
            k->count = (uint16)(tmp->count + 1);
            k->f = 0;
            k->g = tmp->g + (uint32)tdriver->get_cost(to, to->get_weg(wegtyp), (sint32)max_khm, d) +
                   turn_cost(tmp, new_dir);
            k->ribi_from = d;
            k->dir = new_dir;
            k->jps_ribi = ribi_t::all;
            open.insert(k);
        }
    } while (!open.empty() && step < limit && open.get_count() < max_depth);

    interrupt_check("route_t::find_route()");
    if (step >= limit && limit < MAX_STEP) return false;
    if (step >= MAX_STEP) {
        dbg->warning("route_t::find_route()", "Too many steps (%i>=max %i) in route (too long/complex)",
                     (int)step, (int)MAX_STEP);
        return false;
    }
    if (!found) return false;
    for (const ANode* n = tmp; n; n = n->parent) route.store_at(n->count, n->gr->get_pos());
    return true;
}

void route_t::postprocess_water_route(karte_t* welt) {
    if (route.get_count() < 5) return;
    // Kept between calls so that smoothing allocates nothing once warm.
    static vector_tpl<koord3d> made;
    ribi_t::ribi straight_ribi = ribi_type(route[0], route[1]);
    uint32 straight_end = 0;
    int phase = 0; // 0 straight, 1 diagonal after it, 2 straight again in the old direction
    for (uint32 i = 1; i + 1 < route.get_count(); i++) {
        const ribi_t::ribi r = ribi_type(route[i - 1], route[i + 1]);
        if (ribi_t::is_single(r)) {
            if (r == straight_ribi) {
                if (phase == 1) {
                    phase = 2;
                } else if (phase == 0) {
                    straight_end = i;
                }
            } else {
                straight_ribi = r;
                straight_end = i;
                phase = 0;
            }
            continue;
        }
        if (phase == 0) {
            phase = 1;
            continue;
        }
        if (phase == 1) continue;
        if (ribi_type(route[straight_end], route[i + 1]) != r) {
            straight_end = i - 1;
            phase = 0;
            continue;
        }
        const koord3d goal = route[i];
        koord3d p = route[straight_end];
        made.clear();
        bool ok = true;
        for (uint32 k = straight_end; k < i; k++) {
            const sint16 dx = (sint16)(goal.x - p.x);
            const sint16 dy = (sint16)(goal.y - p.y);
            const ribi_t::ribi xdir = dx > 0 ? ribi_t::east : ribi_t::west;
            if (std::abs(dx) > std::abs(dy) ||
                (std::abs(dx) == std::abs(dy) && dx != 0 && xdir != straight_ribi)) {
                p.x += dx > 0 ? 1 : -1;
            } else if (dy != 0) {
                p.y += dy > 0 ? 1 : -1;
            } else {
                ok = false;
                break;
            }
            const grund_t* gr = welt->lookup(p);
            if (!gr || !gr->is_water()) {
                ok = false;
                break;
            }
            made.append(p);
        }
        // An attempt that changes nothing would be tried again for ever.
        bool changes = false;
        for (uint32 k = 1; ok && k < i - straight_end; k++)
            changes |= !(route[straight_end + k] == made[k - 1]);
        if (!ok || !changes) {
            straight_end = i - 1;
            phase = 0;
            continue;
        }
        for (uint32 k = 1; k < i - straight_end; k++) route[straight_end + k] = made[k - 1];
        i = straight_end;
        phase = 0;
    }
}
