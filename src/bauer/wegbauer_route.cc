// The way builder's tile A*: cheapest route from start to target positions with curve costs,
// reshaping steps and bridge or tunnel jumps; the elevated two-level search; the entry points.
#include <algorithm>
#include <cassert>
#include <memory>

#include "bauer/bridge_end_walk.h"
#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/way_step_cache.h"
#include "bauer/wegbauer.h"
#include "bauer/wegbauer_search_context.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/route.h"
#include "dataobj/search_reads.h"
#include "dataobj/settings.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/tunnel_desc.h"
#include "jorintr.h"
#include "jorworld.h"
#include "utils/log.h"

namespace {

// ribi_type of the step between two positions, inline: the tile search asks it per candidate.
inline ribi_t::ribi step_ribi(const koord3d& from, const koord3d& to) {
    // The signs of the differences alone decide: (5,5) to (6,4) gives north and east together, and
    // equal squares give 0. Height and distance play no part, so the ends of a long jump yield the
    // same direction as neighbours do.
    const sint16 dx = (sint16)(to.x - from.x), dy = (sint16)(to.y - from.y);
    return (ribi_t::ribi)((dx < 0 ? ribi_t::west : 0) | (dx > 0 ? ribi_t::east : 0) |
                          (dy < 0 ? ribi_t::north : 0) | (dy > 0 ? ribi_t::south : 0));
}

// Notes the squares a bridge end search from k towards zv may read: at most one past the
// longest bridge it may take.
void note_bridge_reads(search_reads_t* reads, const settings_t& s, koord k, koord zv) {
    if (!reads) return;
    // Capped before the cast, so the products below stay within sint32; the clamp then keeps the
    // corner within sint16. From x 100 going west with a reach of 130 the corner would be -30 and
    // becomes -1, just off the map.
    const sint32 reach = (sint32)std::min<uint32>(s.get_way_max_bridge_len() + 2, 0x7FFF);
    reads->add_rect(k,
                    koord((sint16)std::clamp<sint32>(k.x + zv.x * reach, -1, 0x7FFF),
                          (sint16)std::clamp<sint32>(k.y + zv.y * reach, -1, 0x7FFF)),
                    2);
}

// The same for a tunnel end search, which may run to the map's edge and reshape a few squares
// around the exit.
void note_tunnel_reads(search_reads_t* reads, koord size, koord k, koord zv) {
    if (!reads) return;
    // The far corner lies just outside the map in the direction of travel and on k's own line in
    // the other axis: going east from (10,20) on a map 64 wide it is (64,20).
    reads->add_rect(k,
                    koord(zv.x > 0   ? size.x
                          : zv.x < 0 ? -1
                                     : k.x,
                          zv.y > 0   ? size.y
                          : zv.y < 0 ? -1
                                     : k.y),
                    8);
}

// Offers the kept jumps from the square k towards zv as candidates, up to the first that ends
// on a target, noting the squares their end search read.
void offer_kept_jumps(const way_step_cache_t::jumps_t& jumps, koord k, koord zv,
                      const vector_tpl<koord3d>& ziel, vector_tpl<way_builder_t::next_gr_t>& next_gr) {
    const karte_t* welt = karte_t::world;
    search_reads_t* const reads = search_reads_t::recording();
    if (jumps.kind == way_step_cache_t::jumps_t::bridge)
        note_bridge_reads(reads, welt->get_settings(), k, zv);
    if (jumps.kind == way_step_cache_t::jumps_t::tunnel) note_tunnel_reads(reads, welt->get_size(), k, zv);
    for (const way_step_cache_t::jump_t& j : jumps.ends) {
        if (ziel.is_contained(j.pos)) break;
        // build_straight makes the next step go on in the same direction, and build_tunnel_bridge
        // keeps another jump from starting right at the end of this one.
        next_gr.append({j.gr, j.cost,
                        (uint8)(way_builder_t::build_straight | way_builder_t::build_tunnel_bridge), j.pos,
                        j.has_way});
    }
}

// The jumps a search thread looked up last; their ends are copied into it.
thread_local way_step_cache_t::jumps_t kept_jumps;

} // namespace

// Changes the shared route_t::MAX_STEP itself, lowering it to what the map can use, and does not
// merely return a smaller value. Both searches call this before they take their node pool.
uint32 way_builder_t::step_limit(uint32 starts) {
    const karte_t* welt = karte_t::world;
    route_t::set_max_step(welt);
    // Every ground is expanded at most once on each of the two levels, each expansion adding at
    // most MAX_EXPANSION nodes: more steps than that a search on this map can never use.
    const koord size = welt->get_size();
    // Worked out in 64 bits, since the product can pass 32; the narrowing below happens only when
    // the cap is under MAX_STEP. On a 100 by 100 map with 2 starts it is 20000 * MAX_EXPANSION +
    // 3. The final 1 matters because reaching the limit counts as failure.
    const uint64 cap = 2ull * route_t::MAX_EXPANSION * (uint64)size.x * (uint64)size.y + starts + 1;
    if (route_t::MAX_STEP > cap) route_t::MAX_STEP = (uint32)cap;
    return route_t::MAX_STEP;
}

// Estimates the cost to the box from mini to maxi, not to a single target. With x from 10 to 12
// and y at 5, the position (7,6) is 3 + 1 = 4 straight tiles away; levels outside the box are
// added at the slope price. Inside the box the result is 0, even where no target lies.
uint32 way_builder_t::calc_distance(const koord3d& pos, const koord3d& mini, const koord3d& maxi) const {
    const settings_t& s = karte_t::world->get_settings();
    auto dist = [](sint32 v, sint32 lo, sint32 hi) -> uint32 {
        return v < lo ? (uint32)(lo - v) : v > hi ? (uint32)(v - hi) : 0u;
    };
    const uint32 flat = dist(pos.x, mini.x, maxi.x) + dist(pos.y, mini.y, maxi.y);
    return flat * (uint32)s.get_way_count_straight() +
           dist(pos.z, mini.z, maxi.z) * (uint32)s.get_way_count_slope();
}

void way_builder_t::get_mini_maxi(const vector_tpl<koord3d>& ziel, koord3d& mini, koord3d& maxi) {
    // ziel must hold at least one position, which the caller tests. Each axis is widened by
    // itself, so targets (1,9) and (4,2) give the box (1,2) to (4,9), whose corners need not be
    // targets.
    mini = maxi = ziel[0];
    for (const koord3d& k : ziel) {
        if (k.x < mini.x) mini.x = k.x;
        if (k.y < mini.y) mini.y = k.y;
        if (k.z < mini.z) mini.z = k.z;
        if (k.x > maxi.x) maxi.x = k.x;
        if (k.y > maxi.y) maxi.y = k.y;
        if (k.z > maxi.z) maxi.z = k.z;
    }
}

// Adds the ends of possible bridges or a tunnel beginning at from to next_gr, going on in the
// direction that led there from parent_from. With a serving step cache the ends come from it, or
// are read and kept on first use; otherwise the map is walked here. Both paths have to offer the
// same ends, or the route would depend on whether a cache was set.
void way_builder_t::check_for_bridge(const grund_t* parent_from, const grund_t* from,
                                     const vector_tpl<koord3d>& ziel) {
    const ribi_t::ribi dir = ribi_type(parent_from->get_pos(), from->get_pos());
    if (!ribi_t::is_single(dir)) return;
    const koord zv(dir);
    if (step_cache && step_cache->serves(*this)) {
        // The ends found before without a target, cut where the plain walk meets a target.
        if (!step_cache->find_jumps(from, dir, kept_jumps)) {
            way_step_cache_t::read_jumps(*this, from, dir, kept_jumps);
            step_cache->keep_jumps(from, dir, kept_jumps);
        }
        offer_kept_jumps(kept_jumps, from->get_pos().get_2d(), zv, ziel, next_gr);
        return;
    }
    if (!(way_step_cache_t::jump_start_dirs(*this, from) & dir)) return;
    const karte_t* welt = karte_t::world;
    const settings_t& s = welt->get_settings();
    const waytype_t wt = (waytype_t)desc->get_wtyp();
    const slope_t::type from_slope = from->get_grund_hang();
    // The price of a tile of the jump against one of the way, by their maintenance.
    auto weight_of = [&](sint32 maintenance) -> sint32 {
        // Four times the ratio of the maintenance costs: against a way of 100, a bridge of 100
        // weighs 403 / 100 = 4 and one of 150 weighs 6. A way without maintenance gets the fixed
        // 16, which also avoids dividing by zero.
        return desc->get_maintenance() <= 0 ? 16 : (maintenance * 4 + 3) / desc->get_maintenance();
    };
    search_reads_t* const reads = search_reads_t::recording();
    if (bridge_desc && (from_slope == slope_t::flat || ribi_type(from_slope) == ribi_t::backward(dir)) &&
        bridge_builder_t::can_place_ramp(player_builder, from, wt, ribi_t::backward(dir))) {
        note_bridge_reads(reads, s, from->get_pos().get_2d(), zv);
        const sint32 weight = weight_of(bridge_desc->get_maintenance());
        // Each try asks for a longer bridge than the last: the walk goes on from the last end
        // instead of walking again from the start.
        bridge_end_walk_t walk(player_builder, from->get_pos(), zv, bridge_desc, true, false);
        uint32 min_length = 1;
        // A try is used up whether or not an end was found, so at most 8 are made. After an end at
        // length 3 the next try asks for at least 4; after a miss the minimum grows by one.
        for (int tries = 0; tries < 8 && min_length <= s.get_way_max_bridge_len(); tries++) {
            const char* error = nullptr;
            sint8 height = 0;
            const koord3d end = walk.next(min_length, error, height);
            const grund_t* end_gr = welt->lookup(end);
            if (!end_gr) {
                min_length++;
                continue;
            }
            const sint32 length = koord_distance(from->get_pos().get_2d(), end.get_2d());
            if (ziel.is_contained(end) || !bridge_builder_t::can_place_ramp(player_builder, end_gr, wt, dir))
                break;
            // Slope steps counted into the price, from -1 to 2: a flat start adds one, a sloped
            // start takes one off, and a flat end adds one. A bridge of length 5 at weight 4
            // between two flat tiles costs 20 plus two slope prices.
            const sint32 n =
                (from_slope == slope_t::flat ? 1 : -1) + (end_gr->get_grund_hang() == slope_t::flat ? 1 : 0);
            next_gr.append({end_gr, length * weight + n * s.get_way_count_slope(),
                            (uint8)(build_straight | build_tunnel_bridge), end_gr->get_pos(),
                            end_gr->hat_weg(wt)});
            min_length = (uint32)length + 1;
        }
        // Where a ramp fits, no tunnel is tried, even if no bridge end was offered.
        return;
    }
    if (tunnel_desc && ribi_type(from_slope) == dir) {
        note_tunnel_reads(reads, welt->get_size(), from->get_pos().get_2d(), zv);
        const koord3d end =
            tunnel_builder_t::find_end_pos(player_builder, from->get_pos(), zv, tunnel_desc, true);
        if (end == koord3d::invalid || ziel.is_contained(end)) return;
        if (const grund_t* end_gr = welt->lookup(end)) {
            const sint32 length = koord_distance(from->get_pos().get_2d(), end.get_2d());
            next_gr.append({end_gr, length * weight_of(tunnel_desc->get_maintenance()),
                            (uint8)(build_straight | build_tunnel_bridge), end_gr->get_pos(),
                            end_gr->hat_weg(wt)});
        }
    }
}

// Searches from all usable starts at once and returns the cost of the route found, or -1. Nodes
// are handed out by counting step up, and nodes and extras share that index. A tile may wait in
// the open list several times and is settled when first popped. The route is left running from the
// target back to the start, and is empty after a failure.
sint32 way_builder_t::intern_calc_route(const vector_tpl<koord3d>& start, const vector_tpl<koord3d>& ziel) {
    route.clear();
    terraform_index.clear();
    karte_t* welt = karte_t::world;
    if (ziel.empty()) return -1;
    bool target_exists = false;
    for (const koord3d& k : ziel) target_exists |= welt->lookup(k) != nullptr;
    // With no ground at any target position the search could not succeed and would only spread
    // until a limit stopped it.
    if (!target_exists) return -1;
    koord3d mini, maxi;
    get_mini_maxi(ziel, mini, maxi);
    const uint32 max_step = step_limit(start.get_count());
    // The search changes nothing, so a ground's objects are looked through once for all its steps.
    const objects_memo_scope_t objects_memo_scope(*this);

    search_reads_t* const reads = search_reads_t::recording();
    if (reads) {
        for (const koord3d& k : ziel) reads->add(k.get_2d(), 1);
        for (const koord3d& k : start) reads->add(k.get_2d(), 1);
    }
    vector_tpl<const grund_t*> starts;
    for (const koord3d& k : start) {
        const grund_t* gr = welt->lookup(k);
        sint32 cost = 0;
        // Stepping from a tile onto itself asks whether the way may stand there at all. The cost
        // it yields is dropped, as start nodes begin at 0.
        if (gr && is_allowed_step(gr, gr, &cost, false)) starts.append(gr);
    }
    if (starts.empty()) return -1;

    interrupt_check("way_builder_t::intern_calc_route()");
    route_t::node_pool_t* pool = route_t::GET_NODE();
    if (!pool) return -1;
    way_search_context_t* ctx = way_search_context_t::acquire(welt);
    // From here on an early return has to give the pool back; the returns above have taken none
    // yet.
    if (!ctx) {
        route_t::RELEASE_NODE(pool);
        return -1;
    }
    route_t::ANode* const nodes = route_t::get_nodes(pool);
    const uint32 capacity = route_t::get_node_capacity(pool);
    way_open_list_t<way_search_context_t::open_entry_t>& open = ctx->open;
    marker_t& marker = ctx->marker[0];
    way_search_context_t::node_extra_t* const extras = ctx->extras_for(capacity);
    constexpr uint32 no_square = way_search_context_t::no_square;
    ctx->set_targets(ziel);

    const settings_t& s = welt->get_settings();
    const uint32 curve = (uint32)s.get_way_count_curve(),
                 double_curve = (uint32)s.get_way_count_double_curve(),
                 curve90 = (uint32)s.get_way_count_90_curve(),
                 leaving = (uint32)s.get_way_count_leaving_road(),
                 straight_cost = (uint32)s.get_way_count_straight(),
                 slope_cost = (uint32)s.get_way_count_slope();
    const waytype_t wt = (waytype_t)desc->get_wtyp();
    const uint32 kind = bautyp & bautyp_mask;
    const way_step_cache_t* const cache = step_cache && step_cache->serves(*this) ? step_cache : nullptr;
    const sint32 cache_width = cache ? cache->get_width() : 0;
    // calc_distance with the settings read once.
    auto estimate_of = [&](const koord3d& pos) -> uint32 {
        auto dist = [](sint32 v, sint32 lo, sint32 hi) -> uint32 {
            return v < lo ? (uint32)(lo - v) : v > hi ? (uint32)(v - hi) : 0u;
        };
        return (dist(pos.x, mini.x, maxi.x) + dist(pos.y, mini.y, maxi.y)) * straight_cost +
               dist(pos.z, mini.z, maxi.z) * slope_cost;
    };

    // Appends a candidate field by field in place: a whole entry built on the stack and copied
    // stalls on reading back its narrow stores, so the copy is of one written long before.
    const next_gr_t blank{};
    auto add_candidate = [this, &blank](const grund_t* to, sint32 cost, uint8 flag, koord3d at, bool has_way,
                                        uint32 square) {
        next_gr.append(blank);
        next_gr_t& c = next_gr.back();
        c.gr = to;
        c.cost = cost;
        c.flag = flag;
        c.pos = at;
        c.has_way = has_way;
        c.square = square;
    };

    uint32 step = 0;
    for (const grund_t* gr : starts) {
        if (step >= capacity) break;
        route_t::ANode* k = &nodes[step];
        k->parent = nullptr;
        k->gr = gr;
        k->g = 0;
        k->f = estimate_of(gr->get_pos());
        k->dir = 0;
        k->ribi_from = 0;
        k->count = 0;
        k->jps_ribi = ribi_t::all;
        extras[step] = {gr->get_pos(), gr->hat_weg(wt), no_square};
        open.insert({k->f, k->g, step});
        step++;
    }

    uint32 min_dist = 99999999;
    const route_t::ANode* found = nullptr;
    while (!open.empty() && step < max_step) {
        const way_search_context_t::open_entry_t e = open.pop();
        // Most popped nodes are visited already: a snapshot square says so from the marker alone.
        if (e.square != no_square) {
            // Repeats are dropped here and not at insertion, so a cheaper path found later can
            // still overtake an older entry. Square and ground have to name the same mark, since a
            // tile can be met by its square on one path and by its ground on another.
            if (marker.test_and_mark_square((long)e.square)) continue;
        } else if (marker.test_and_mark(nodes[e.node].gr)) {
            continue;
        }
        route_t::ANode* const tmp = &nodes[e.node];
        const way_search_context_t::node_extra_t& here = extras[e.node];
        const koord3d pos = here.pos;
        // A snapshot step leaves its node's ground unread; the expansion reads it only where it
        // asks the map, which most expansions from the snapshot never do.
        const grund_t* gr = tmp->gr;
        auto ground_of = [&](route_t::ANode* n) -> const grund_t* {
            // A node without a ground carries a square, since the candidate loop drops entries
            // with neither. The ground is then stored in the node, so it is fetched once.
            if (!n->gr) n->gr = cache->ground(extras[n - nodes].square);
            assert(n->gr->get_pos() == extras[n - nodes].pos);
            return n->gr;
        };
        // Tested when the node is popped, not when it is made, so a cheaper arrival waiting in the
        // open list comes first.
        if (ctx->is_target(pos)) {
            found = tmp;
            break;
        }
        if (tmp->g > maximum) break;
        // An expansion reads the square, its four neighbours and the levels above and below.
        if (reads) {
            reads->add(pos.get_2d(), 2);
            if (reads->should_stop()) break;
        }

        next_gr.clear();
        const way_search_context_t::node_extra_t* const parent =
            tmp->parent ? &extras[tmp->parent - nodes] : nullptr;
        const ribi_t::ribi straight_dir = parent ? step_ribi(parent->pos, pos) : (ribi_t::ribi)ribi_t::all;
        uint32 index = e.square;
        const way_step_cache_t::square_t* sq = nullptr;
        if (cache) {
            // A snapshot step knows its square already; other nodes look it up by their ground. If
            // there is no square, the map answers for all directions.
            sq = index != no_square ? cache->square_at(pos.x, pos.y, index, *this)
                                    : cache->square_of(gr, *this, index);
        }
        ribi_t::ribi slope_dirs = 0;
        if (sq) {
            slope_dirs = sq->slope_dirs;
        } else {
            gr = ground_of(tmp);
            const slope_t::type ws = gr->get_weg_hang();
            if (ws == slope_t::flat || slope_t::is_way_ns(ws)) slope_dirs |= ribi_t::northsouth;
            if (ws == slope_t::flat || slope_t::is_way_ew(ws)) slope_dirs |= ribi_t::eastwest;
        }
        const ribi_t::ribi back = parent ? ribi_t::backward(straight_dir) : (ribi_t::ribi)0;
        // After a reshaping step or a jump the way has to go on straight, so one direction is
        // left, whatever the slope allows. Otherwise the way slope picks the axis and the
        // direction back is struck out: arriving eastward on flat ground leaves north, east and
        // south.
        const ribi_t::ribi dirs =
            (tmp->count & build_straight) ? straight_dir : (ribi_t::ribi)(slope_dirs & ~back);
        if (sq && (sq->other & dirs)) gr = ground_of(tmp);

        // The neighbours' squares, grounds and objects are fetched together, level by level.
        if (!sq) planquadrat_t::prefetch_neighbours(welt, pos.get_2d(), dirs);
        for (ribi_t::ribi d : ribi_t::nsew) {
            if (!(dirs & d)) continue;
            search_examined++;
            if (sq && !(sq->other & d)) {
                // The same answers as below, read from the snapshot.
                if (!((sq->plain | sq->reshape) & d)) continue;
                const bool by_reshaping = !(sq->plain & d);
                // Reshaping from sloped ground needs two tiles behind it and no turn. The map
                // branch below sets the same condition, and the two have to stay alike.
                if (by_reshaping && !(sq->flags & way_step_cache_t::square_t::ground_flat) &&
                    !(tmp->parent && tmp->parent->parent && d == straight_dir))
                    continue;
                const koord dk(d);
                // Squares are numbered row by row: with a width of 100, the north neighbour of 505
                // is 405 and the east one is 506.
                const uint32 next = (uint32)((sint32)index + dk.x + dk.y * cache_width);
                if (marker.is_marked_square((long)next)) continue;
                if (sq->allowed & d) {
                    // cost and to_z are read in the order north, east, south, west, which has to
                    // match how the snapshot fills them.
                    const int n = d == ribi_t::north ? 0 : d == ribi_t::east ? 1 : d == ribi_t::south ? 2 : 3;
                    const koord3d at(pos.get_2d() + dk, sq->to_z[n]);
                    add_candidate(nullptr, (sint32)sq->cost[n],
                                  (uint8)(by_reshaping ? build_straight | terraform : 0), at,
                                  (sq->to_way & d) != 0, next);
                } else if (d == straight_dir && tmp->parent && !(tmp->count & build_tunnel_bridge) &&
                           (sq->jump_start & d)) {
                    // The jumps kept for the square, found without reading a ground when kept.
                    if (!cache->find_jumps_at(index, d, kept_jumps)) {
                        gr = ground_of(tmp);
                        way_step_cache_t::read_jumps(*this, gr, d, kept_jumps);
                        cache->keep_jumps_at(index, d, kept_jumps);
                    }
                    // Jumps come up only where the step straight ahead is refused, and not
                    // directly after another jump.
                    offer_kept_jumps(kept_jumps, pos.get_2d(), koord(d), ziel, next_gr);
                }
                continue;
            }
            grund_t* to = nullptr;
            bool reshape = false;
            // A neighbour that is missing or does not suit the slope may still be joined by
            // reshaping, if terraform_flag is set and the way is no river. The ground from
            // lookup_kartenboden then becomes the goal of the step.
            if (!gr->get_neighbour(to, invalid_wt, d) || !check_slope(gr, to)) {
                if (kind == river || !(bautyp & terraform_flag)) continue;
                if (gr->get_grund_hang() != slope_t::flat &&
                    !(tmp->parent && tmp->parent->parent && d == straight_dir))
                    continue;
                to = welt->lookup_kartenboden(pos.get_2d() + koord(d));
                if (!to) continue;
                // Where the slopes suit but the heights at the shared edge differ, the step is
                // given up.
                if (check_slope(gr, to) && gr->get_vmove(d) != to->get_vmove(ribi_t::backward(d))) continue;
                reshape = true;
            }
            if (marker.is_marked(to)) continue;
            sint32 cost = 0;
            // A reshaped step has to pass this test as well. Its flags make the way go on straight
            // and let the finished route list it in terraform_index.
            if (is_allowed_step(gr, to, &cost, false)) {
                add_candidate(to, cost, (uint8)(reshape ? build_straight | terraform : 0), to->get_pos(),
                              to->hat_weg(wt), no_square);
            } else if (d == straight_dir && tmp->parent && !(tmp->count & build_tunnel_bridge)) {
                check_for_bridge(ground_of(tmp->parent), gr, ziel);
            }
        }

        // Turning off a way onto open land and back onto the way costs extra.
        const bool leaves_way = parent && parent->has_way && !here.has_way && !ribi_t::is_straight(tmp->dir);
        for (const next_gr_t& c : next_gr) {
            if (!c.gr && c.square == no_square) continue;
            uint32 new_g = tmp->g + (uint32)c.cost;
            uint8 new_dir;
            if (parent) {
                // The direction spans two steps, parent to candidate, so a corner shows as a
                // diagonal: from (5,5) by (6,5) to (6,6) it is south and east. A staircase keeps
                // that value step after step, so the curve price falls due only where it begins
                // and ends.
                new_dir = step_ribi(parent->pos, c.pos);
                if (new_dir != tmp->dir) {
                    new_g += curve;
                    // If the direction had held since the parent, the change brings a second
                    // charge: curve90 where the two directions are perpendicular, double_curve
                    // otherwise.
                    if (tmp->parent->dir == tmp->dir)
                        new_g += ribi_t::is_perpendicular(tmp->dir, new_dir) ? curve90 : double_curve;
                } else if (bautyp == leitung && ribi_t::is_bend(new_dir)) {
                    // Under leitung a diagonal is charged on each step that keeps it, not only
                    // where it begins.
                    new_g += double_curve;
                }
                if (leaves_way && c.has_way) new_g += leaving;
            } else {
                new_dir = step_ribi(pos, c.pos);
            }
            const uint32 estimate = estimate_of(c.pos);
            // An estimate of 0 means inside the target box. A turn on arrival costs extra there,
            // and a step that needs reshaping is refused, so no target is entered by one.
            if (estimate == 0) {
                if (new_dir != tmp->dir) new_g += double_curve;
                if (c.flag & terraform) continue;
            }
            // Trims the search to candidates near the best approach so far. With min_dist at 120,
            // an estimate of 170 is kept and 171 is dropped, so a long detour away from the
            // targets is lost. The 50 is in cost units, not tiles.
            if (estimate < min_dist) {
                min_dist = estimate;
            } else if (estimate > min_dist + 50) {
                continue;
            }
            // The pool holds MAX_STEP plus a full expansion; this only guards its end.
            if (step >= capacity) break;
            if (step % 4 == 0) interrupt_check("way_builder_t::intern_calc_route()");
            route_t::ANode* k = &nodes[step];
            k->parent = tmp;
            k->gr = c.gr;
            k->g = new_g;
            k->f = new_g + estimate;
            k->dir = new_dir;
            k->ribi_from = 0;
            k->count = c.flag;
            k->jps_ribi = ribi_t::all;
            extras[step] = {c.pos, c.has_way, c.square};
            open.insert({k->f, k->g, step, c.square});
            step++;
        }
        if (cache && !open.empty()) {
            // The next pop reads the marker, then the node's extras and its square's record.
            const way_search_context_t::open_entry_t& next = open.front();
            __builtin_prefetch(&extras[next.node]);
            if (next.square != no_square) cache->prefetch_square(next.square);
        } else if (!open.empty()) {
            // Without the snapshot the marker test reads the next node's ground.
            __builtin_prefetch(nodes[open.front().node].gr);
        }
    }

    interrupt_check("way_builder_t::intern_calc_route()");
    ctx->release_squares(nodes, extras, step);
    // Added, not set: calc_route clears the count once and may search twice.
    search_nodes += step;
    route_t::RELEASE_NODE(pool);

    if (step >= max_step) {
        dbg->warning("way_builder_t::intern_calc_route()",
                     "Too many steps (%i>=max %i) in route (too long/complex)", (int)step, (int)max_step);
    }
    // A found node without a parent is a start that is itself a target, which leaves no route to
    // build. The cost is tested again because the loop accepts a target before it looks at
    // maximum.
    if (!found || step >= max_step || !found->parent || found->g > maximum) return -1;
    for (const route_t::ANode* n = found; n; n = n->parent) {
        route.append(extras[n - nodes].pos);
        if (n->count & terraform) terraform_index.append(route.get_count() - 1);
    }
    return (sint32)found->g;
}

// Searches two levels as one graph, for a single start and target: the ground and the tiles at
// offset above it. The is_upperlayer bit of a node tells its level, and ground_pos brings both
// levels back to the ground position in which the route is stored. Bridges, tunnels and reshaping
// are not offered here. Returns the cost or -1, with the route running from target to start.
sint32 way_builder_t::intern_calc_route_elevated(koord3d start, koord3d ziel) {
    route.clear();
    terraform_index.clear();
    karte_t* welt = karte_t::world;
    const settings_t& s = welt->get_settings();
    const koord3d offset(0, 0, (sint8)(s.get_way_height_clearance() + height_offset));
    // Tested before any lookup with offset: ends at heights 3 and 5 with a clearance of 2 and no
    // height_offset need a world that reaches 7.
    const sint32 top = (start.z > ziel.z ? start.z : ziel.z) + s.get_way_height_clearance() + height_offset;
    if (top > welt->get_world_maximum_height()) {
        dbg->error("way_builder_t::intern_calc_route()", "the elevated level lies above the world's heights");
        return -1;
    }
    search_reads_t* const reads = search_reads_t::recording();
    if (reads) {
        reads->add(start.get_2d(), 1);
        reads->add(ziel.get_2d(), 1);
    }
    if (!welt->lookup(ziel) && !welt->lookup(ziel + offset)) return -1;
    const uint32 max_step = step_limit(2);

    const grund_t* start_gr[2] = {welt->lookup(start), welt->lookup(start + offset)};
    for (int level = 0; level < 2; level++) {
        sint32 cost = 0;
        // A refused level is nulled, and the search can still start on the other one alone.
        if (start_gr[level] && !is_allowed_step(start_gr[level], start_gr[level], &cost, level == 1))
            start_gr[level] = nullptr;
    }
    if (!start_gr[0] && !start_gr[1]) return -1;

    interrupt_check("way_builder_t::intern_calc_route()");
    route_t::node_pool_t* pool = route_t::GET_NODE();
    if (!pool) return -1;
    way_search_context_t* ctx = way_search_context_t::acquire(welt);
    if (!ctx) {
        route_t::RELEASE_NODE(pool);
        return -1;
    }
    route_t::ANode* const nodes = route_t::get_nodes(pool);
    const uint32 capacity = route_t::get_node_capacity(pool);
    way_open_list_t<way_search_context_t::open_entry_t>& open = ctx->open;

    const uint32 straight = (uint32)s.get_way_count_straight(), slope_cost = (uint32)s.get_way_count_slope(),
                 curve = (uint32)s.get_way_count_curve(),
                 double_curve = (uint32)s.get_way_count_double_curve(),
                 curve90 = (uint32)s.get_way_count_90_curve(),
                 leaving = (uint32)s.get_way_count_leaving_road();
    const waytype_t wt = (waytype_t)desc->get_wtyp();
    auto estimate_of = [&](const koord3d& p) {
        const sint32 dx = p.x - ziel.x, dy = p.y - ziel.y, dz = p.z - ziel.z;
        return (uint32)((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy)) * straight +
               (uint32)(dz < 0 ? -dz : dz) * slope_cost;
    };
    auto ground_pos = [&](const route_t::ANode* n) {
        // Takes the offset off again, so both levels of one square share a position for
        // directions, the target test and the route.
        return (n->count & is_upperlayer) ? n->gr->get_pos() - offset : n->gr->get_pos();
    };

    uint32 step = 0;
    for (int level = 0; level < 2; level++) {
        if (!start_gr[level]) continue;
        route_t::ANode* k = &nodes[step++];
        k->parent = nullptr;
        k->gr = start_gr[level];
        k->g = 0;
        k->f = estimate_of(start);
        k->dir = 0;
        k->ribi_from = 0;
        k->count = level ? is_upperlayer : 0;
        k->jps_ribi = ribi_t::all;
        open.insert({k->f, k->g, (uint32)(k - nodes)});
    }

    uint32 min_dist = 99999999;
    const route_t::ANode* found = nullptr;
    while (!open.empty() && step < max_step) {
        route_t::ANode* tmp = &nodes[open.pop().node];
        const bool upper = (tmp->count & is_upperlayer) != 0;
        // Each level has its own marker, so a square settled on the ground can still be settled
        // once more above.
        if (ctx->marker[upper ? 1 : 0].test_and_mark(tmp->gr)) continue;
        const koord3d here = ground_pos(tmp);
        // Whichever level the node stands on, both tiles of its square are expanded. From an upper
        // tile at height 6 with an offset of 2, levels[0] is looked up at 4 and levels[1] is the
        // tile itself. The way can thus change level where both exist, without a charge in g.
        const grund_t* levels[2] = {upper ? welt->lookup(here) : tmp->gr,
                                    upper ? tmp->gr : welt->lookup(here + offset)};
        // Compared in ground positions, so arriving above the target counts as well.
        if (here == ziel) {
            found = tmp;
            break;
        }
        if (tmp->g > maximum) break;
        if (reads) reads->add(here.get_2d(), 2);

        next_gr.clear();
        for (int level = 0; level < 2; level++) {
            const grund_t* gr = levels[level];
            if (!gr) continue;
            const slope_t::type ws = gr->get_weg_hang();
            ribi_t::ribi dirs = 0;
            if (ws == slope_t::flat || slope_t::is_way_ns(ws)) dirs |= ribi_t::northsouth;
            if (ws == slope_t::flat || slope_t::is_way_ew(ws)) dirs |= ribi_t::eastwest;
            // The direction back is struck out for both levels, so a change of level does not
            // allow turning about.
            if (tmp->parent)
                dirs &= (ribi_t::ribi)~ribi_t::backward(ribi_type(ground_pos(tmp->parent), gr->get_pos()));
            for (ribi_t::ribi d : ribi_t::nsew) {
                if (!(dirs & d)) continue;
                search_examined++;
                grund_t* to = nullptr;
                if (!gr->get_neighbour(to, invalid_wt, d) || !check_slope(gr, to)) continue;
                if (ctx->marker[level].is_marked(to)) continue;
                sint32 cost = 0;
                if (is_allowed_step(gr, to, &cost, level == 1))
                    next_gr.append({to, cost, (uint8)(level ? is_upperlayer : 0)});
            }
        }

        for (const next_gr_t& c : next_gr) {
            const koord3d cand = (c.flag & is_upperlayer) ? c.gr->get_pos() - offset : c.gr->get_pos();
            uint32 new_g = tmp->g + (uint32)c.cost;
            uint8 new_dir;
            if (tmp->parent) {
                new_dir = ribi_type(ground_pos(tmp->parent), cand);
                if (new_dir != tmp->dir) {
                    new_g += curve;
                    if (tmp->parent->dir == tmp->dir)
                        new_g += ribi_t::is_perpendicular(tmp->dir, new_dir) ? curve90 : double_curve;
                } else if (bautyp == leitung && ribi_t::is_bend(new_dir)) {
                    new_g += double_curve;
                }
                // Whether this square has the way is asked at its ground tile if there is one,
                // otherwise at the upper tile.
                const grund_t* this_square = levels[0] ? levels[0] : levels[1];
                if (tmp->parent->gr->hat_weg(wt) && !this_square->hat_weg(wt) && c.gr->hat_weg(wt) &&
                    !ribi_t::is_straight(tmp->dir))
                    new_g += leaving;
            } else {
                new_dir = ribi_type(here, cand);
            }
            const uint32 estimate = estimate_of(c.gr->get_pos());
            if (estimate == 0 && new_dir != tmp->dir) new_g += double_curve;
            if (estimate < min_dist) {
                min_dist = estimate;
            } else if (estimate > min_dist + 50) {
                continue;
            }
            if (step >= capacity) break;
            if (step % 4 == 0) interrupt_check("way_builder_t::intern_calc_route()");
            route_t::ANode* k = &nodes[step++];
            k->parent = tmp;
            k->gr = c.gr;
            k->g = new_g;
            k->f = new_g + estimate;
            k->dir = new_dir;
            k->ribi_from = 0;
            k->count = c.flag;
            k->jps_ribi = ribi_t::all;
            open.insert({k->f, k->g, (uint32)(k - nodes)});
        }
    }

    interrupt_check("way_builder_t::intern_calc_route()");
    ctx->release(nodes, step, true);
    search_nodes += step;
    route_t::RELEASE_NODE(pool);

    if (step >= max_step) {
        dbg->warning("way_builder_t::intern_calc_route()",
                     "Too many steps (%i>=max %i) in route (too long/complex)", (int)step, (int)max_step);
    }
    if (!found || step >= max_step || !found->parent || found->g > maximum) return -1;
    // Only ground positions are stored, so the route does not tell which tiles were reached on the
    // upper level.
    for (const route_t::ANode* n = found; n; n = n->parent) route.append(ground_pos(n));
    return (sint32)found->g;
}

// Wraps the two positions in lists of one, the size the river and runway branches insist on.
void way_builder_t::calc_route(const koord3d& start, const koord3d& ziel) {
    vector_tpl<koord3d> s, z;
    s.append(start);
    z.append(ziel);
    calc_route(s, z);
}

// Chooses the search by the kind of way and leaves its result in route. For ordinary and elevated
// ways, a failed search is repeated with start and target swapped, and the route stays empty if
// that fails too.
void way_builder_t::calc_route(const vector_tpl<koord3d>& start, const vector_tpl<koord3d>& ziel) {
    interrupt_check("way_builder_t::calc_route()");
    route.clear();
    terraform_index.clear();
    search_nodes = search_examined = 0;
    if (!desc || start.empty() || ziel.empty()) {
        dbg->error("way_builder_t::calc_route()", "no way, start or target to search with");
        return;
    }
    const uint32 kind = bautyp & bautyp_mask;
    if (bautyp == luft && desc->get_styp() == type_runway) {
        assert(start.get_count() == 1 && ziel.get_count() == 1);
        intern_calc_route_runways(start[0], ziel[0]);
    } else if (kind == river) {
        assert(start.get_count() == 1 && ziel.get_count() == 1);
        vector_tpl<koord3d> s, z;
        s.append(start[0]);
        z.append(ziel[0]);
        // The search begins at the higher end, and since a route runs back from its target,
        // route[0] is the lower end in both cases. At equal heights the search begins at ziel.
        if (start[0].z > ziel[0].z) {
            intern_calc_route(s, z);
        } else {
            intern_calc_route(z, s);
        }
        karte_t* welt = karte_t::world;
        // The river ends at the first water tile.
        while (route.get_count() > 1 && welt->lookup(route[0])->get_grund_hang() == slope_t::flat &&
               welt->lookup(route[1])->is_water()) {
            route.remove_at(0);
        }
    } else {
        route_reversed = false;
        if (bautyp & bot_flag) keep_existing_city_roads = true;
        // Runways share the elevated system type; they never take the two-level search.
        const bool elevated = desc->get_styp() == type_elevated && desc->get_wtyp() != air_wt;
        const sint32 cost =
            elevated ? intern_calc_route_elevated(start[0], ziel[0]) : intern_calc_route(start, ziel);
        // The two directions are not mirror images: the trimming by min_dist and the tiles needed
        // behind a reshaping step depend on where the search begins, so the swapped one may
        // succeed. Its route then runs from start to target instead.
        if (cost < 0) {
            if (elevated) {
                intern_calc_route_elevated(ziel[0], start[0]);
            } else {
                intern_calc_route(ziel, start);
            }
        }
        route_reversed = true;
    }
    interrupt_check("way_builder_t::calc_route()");
}
