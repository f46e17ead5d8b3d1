/*
 * Keeps, for one way plan, what each square's step in the four directions costs and where bridges
 * and tunnels from it could end. fill takes the plan and the surface grounds but reads no square;
 * make_square reads a whole block when one of its squares is first wanted. refresh marks changed
 * squares and blocks stale, and the next request reads them again. Jumps lie in locked shards and
 * are checked against the epochs of the blocks they were read from. A null or false answer means
 * nothing usable is kept, so the caller has to work it out itself.
 */
#include "bauer/way_step_cache.h"

#include <algorithm>

#include "bauer/bridge_end_walk.h"
#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/scenario.h"
#include "dataobj/settings.h"
#include "dataobj/tile_span.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/tunnel_desc.h"
#include "jorworld.h"

namespace {

// The index of a single direction bit: north 0, east 1, south 2, west 3.
int dir_index(ribi_t::ribi d) {
    return d == ribi_t::north ? 0 : d == ribi_t::east ? 1 : d == ribi_t::south ? 2 : 3;
}

} // namespace

// A null world is the mark of an unfilled cache, which the jump lookups and refresh test first.
// The block epochs may stay, as fill sets them anew.
void way_step_cache_t::clear() {
    squares.clear();
    squares.shrink_to_fit();
    grounds.clear();
    grounds.shrink_to_fit();
    blocks.reset();
    jump_shards.reset();
    world = nullptr;
    bridge_desc = nullptr;
    tunnel_desc = nullptr;
    desc = nullptr;
    player = nullptr;
    width = height = blocks_x = blocks_y = 0;
    blocks_made.store(0, std::memory_order_relaxed);
    squares_read.store(0, std::memory_order_relaxed);
}

// Clears first, so every early return leaves the cache unfilled and serves answers false.
void way_step_cache_t::fill(karte_t* welt, const way_builder_t& like) {
    clear();
    if (!welt || !like.desc) return;
    const uint32 kind = like.bautyp & way_builder_t::bautyp_mask;
    // Rivers draw a random cost per step; elevated ways read a level of their own.
    if (kind == way_builder_t::river || (like.bautyp & way_builder_t::elevated_flag) || like.height_offset)
        return;
    world = welt;
    bautyp = like.bautyp;
    desc = like.desc;
    player = like.player_builder;
    bridge_desc = like.bridge_desc;
    tunnel_desc = like.tunnel_desc;
    jump_shards = std::make_unique<jump_shard_t[]>(JUMP_SHARDS);
    width = welt->get_size().x;
    height = welt->get_size().y;
    if (width <= 0 || height <= 0) {
        world = nullptr;
        return;
    }
    squares.assign((size_t)width * (size_t)height, square_t());
    grounds.resize(squares.size());
    for (sint32 y = 0; y < height; y++)
        for (sint32 x = 0; x < width; x++)
            grounds[(size_t)y * (size_t)width + (size_t)x] =
                welt->lookup_kartenboden(koord((sint16)x, (sint16)y));
    // Rounds up so that a partly filled block at the edge counts: with a shift of 4, a width of
    // 100 gives (100 + 15) >> 4 = 7 blocks.
    blocks_x = (width + (1 << BLOCK_SHIFT) - 1) >> BLOCK_SHIFT;
    blocks_y = (height + (1 << BLOCK_SHIFT) - 1) >> BLOCK_SHIFT;
    blocks = std::make_unique<std::atomic<uint8>[]>((size_t)blocks_x * (size_t)blocks_y);
    for (size_t i = 0; i < (size_t)blocks_x * (size_t)blocks_y; i++)
        blocks[i].store(block_empty, std::memory_order_relaxed);
    block_epoch.assign((size_t)blocks_x * (size_t)blocks_y, 0);
    epoch = 0;
}

// Must not run beside lookups, as it writes the grounds and epochs without a lock. The margin has
// to take in at least the direct neighbours of a changed square, since their records were read
// from it too.
void way_step_cache_t::refresh(koord a, koord b, sint16 margin) {
    if (!world) return;
    const tile_span_t span = tile_span_t::around(a, b, margin, width, height);
    if (span.empty()) return;
    const auto [x0, y0, x1, y1] = span;
    for (sint32 y = y0; y <= y1; y++)
        for (sint32 x = x0; x <= x1; x++) {
            const size_t i = (size_t)y * (size_t)width + (size_t)x;
            grounds[i] = world->lookup_kartenboden(koord((sint16)x, (sint16)y));
            // Only the squares of the span lose this flag. Their block is emptied as a whole
            // below, but make_block then skips the squares that are still current.
            squares[i].flags &= (uint8)~square_t::current;
        }
    // Raised once per refresh, before the blocks are stamped, so that jumps kept earlier have a
    // smaller epoch than the blocks touched now.
    epoch++;
    for (sint32 by = y0 >> BLOCK_SHIFT; by <= y1 >> BLOCK_SHIFT; by++)
        for (sint32 bx = x0 >> BLOCK_SHIFT; bx <= x1 >> BLOCK_SHIFT; bx++) {
            const size_t b = (size_t)by * (size_t)blocks_x + (size_t)bx;
            blocks[b].store(block_empty, std::memory_order_relaxed);
            block_epoch[b] = epoch;
        }
}

bool way_step_cache_t::serves(const way_builder_t& builder) const {
    if (!world || world != karte_t::world || world->get_size().x != width || world->get_size().y != height)
        return false;
    // A scripted scenario may forbid work anywhere at any time.
    if (const scenario_t* scen = world->get_scenario(); scen && scen->is_scripted()) return false;
    // The records hold answers that depend on these fields, so a builder differing in any one of
    // them would get wrong costs.
    return builder.bautyp == bautyp && builder.desc == desc && builder.player_builder == player &&
           builder.bridge_desc == bridge_desc && builder.tunnel_desc == tunnel_desc &&
           builder.height_offset == 0;
}

bool way_step_cache_t::jump_key(const grund_t* gr, ribi_t::ribi dir, uint32& key) const {
    const koord3d p = gr->get_pos();
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height || !ribi_t::is_single(dir)) return false;
    const uint32 index = (uint32)p.y * (uint32)width + (uint32)p.x;
    // Only the surface ground has a record; another ground on the same square, at another height,
    // is turned away here.
    if (grounds[index] != gr) return false;
    // Four keys per square, so key >> 2 gives the index back: on a map 256 wide, square (3, 2) has
    // index 515 and its key for east is 2061.
    key = index * 4 + (uint32)dir_index(dir);
    return true;
}

bool way_step_cache_t::find_jumps(const grund_t* gr, ribi_t::ribi dir, jumps_t& out) const {
    uint32 key = 0;
    if (!world || !jump_key(gr, dir, key)) return false;
    return find_jumps_at(key >> 2, dir, out);
}

// The direction must be a single bit, which jump_key checks for find_jumps but nothing checks
// here.
bool way_step_cache_t::find_jumps_at(uint32 index, ribi_t::ribi dir, jumps_t& out) const {
    if (!world) return false;
    const uint32 key = index * 4 + (uint32)dir_index(dir);
    jump_shard_t& shard = jump_shards[index % JUMP_SHARDS];
    std::lock_guard<std::mutex> guard(shard.lock);
    const auto it = shard.kept.find(key);
    if (it == shard.kept.end()) return false;
    const jumps_t& j = it->second;
    // The jumps hold as long as no block they were read from was refreshed after they were kept.
    // Kept at epoch 3, they survive a refresh to epoch 4 elsewhere but not one touching a block
    // between lo and hi. A stale entry stays until keep_jumps_at overwrites it.
    for (sint32 by = j.lo.y >> BLOCK_SHIFT; by <= j.hi.y >> BLOCK_SHIFT; by++)
        for (sint32 bx = j.lo.x >> BLOCK_SHIFT; bx <= j.hi.x >> BLOCK_SHIFT; bx++)
            if (block_epoch[(size_t)by * (size_t)blocks_x + (size_t)bx] > j.epoch) return false;
    out.kind = it->second.kind;
    out.ends = it->second.ends;
    return true;
}

void way_step_cache_t::keep_jumps(const grund_t* gr, ribi_t::ribi dir, const jumps_t& jumps) const {
    uint32 key = 0;
    if (!world || !jump_key(gr, dir, key)) return;
    keep_jumps_at(key >> 2, dir, jumps);
}

void way_step_cache_t::keep_jumps_at(uint32 index, ribi_t::ribi dir, const jumps_t& jumps) const {
    if (!world) return;
    const uint32 key = index * 4 + (uint32)dir_index(dir);
    jump_shard_t& shard = jump_shards[index % JUMP_SHARDS];
    std::lock_guard<std::mutex> guard(shard.lock);
    jumps_t& kept = shard.kept[key];
    kept = jumps;
    // The epoch the caller passed in is ignored; the present one counts. The jumps must therefore
    // have been read since the last refresh.
    kept.epoch = epoch;
}

// The directions in which a bridge or tunnel may start: all on a square without a way or with an
// unconnected one of the same way type, only the connected direction on a way's end, and none on a
// through way, a junction or a way of another type.
ribi_t::ribi way_step_cache_t::jump_start_dirs(const way_builder_t& b, const grund_t* from) {
    if (!slope_t::is_way(from->get_grund_hang()) || from->has_two_ways()) return ribi_t::none;
    const weg_t* w = from->get_weg_nr(0);
    if (!w) return ribi_t::all;
    if (w->get_waytype() != (waytype_t)b.desc->get_wtyp()) return ribi_t::none;
    // A way there must lead nowhere but along the jump.
    const ribi_t::ribi r = w->get_ribi_unmasked();
    return r == ribi_t::none      ? (ribi_t::ribi)ribi_t::all
           : ribi_t::is_single(r) ? r
                                  : (ribi_t::ribi)ribi_t::none;
}

const way_step_cache_t::square_t* way_step_cache_t::square_of(const grund_t* gr, const way_builder_t& builder,
                                                              uint32& index) const {
    const koord3d p = gr->get_pos();
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return nullptr;
    index = (uint32)p.y * (uint32)width + (uint32)p.x;
    if (grounds[index] != gr) return nullptr;
    return square_at(p.x, p.y, index, builder);
}

// Returns null while another thread is making the block, so no caller waits, and also for a square
// without a ground.
const way_step_cache_t::square_t* way_step_cache_t::make_square(sint32 x, sint32 y, uint32 index,
                                                                const way_builder_t& builder) const {
    std::atomic<uint8>& block =
        blocks[(size_t)(y >> BLOCK_SHIFT) * (size_t)blocks_x + (size_t)(x >> BLOCK_SHIFT)];
    uint8 state = block.load(std::memory_order_acquire);
    if (state != block_ready) {
        // Of several threads that find the block empty, the exchange lets one through to
        // make_block; the others leave with null.
        if (state != block_empty ||
            !block.compare_exchange_strong(state, block_making, std::memory_order_acquire))
            return nullptr;
        make_block(x >> BLOCK_SHIFT, y >> BLOCK_SHIFT, builder);
        blocks_made.fetch_add(1, std::memory_order_relaxed);
        // Pairs with the acquire load above: a thread that sees the block ready also sees the
        // finished records.
        block.store(block_ready, std::memory_order_release);
    }
    const square_t& r = squares[index];
    return (r.flags & square_t::kept) ? &r : nullptr;
}

void way_step_cache_t::make_block(sint32 bx, sint32 by, const way_builder_t& builder) const {
    const sint32 x0 = bx << BLOCK_SHIFT, y0 = by << BLOCK_SHIFT;
    // The last blocks of a row or column may reach past the map, so they are cut at its edge.
    const sint32 x1 = std::min(width, x0 + (1 << BLOCK_SHIFT)),
                 y1 = std::min(height, y0 + (1 << BLOCK_SHIFT));
    // The squares of the block outside every refresh since their reading keep their records.
    uint32 read = 0;
    for (sint32 y = y0; y < y1; y++)
        for (sint32 x = x0; x < x1; x++) {
            square_t& r = squares[(size_t)y * (size_t)width + (size_t)x];
            if (r.flags & square_t::current) continue;
            read_square(x, y, builder, r);
            r.flags |= square_t::current;
            read++;
        }
    squares_read.fetch_add(read, std::memory_order_relaxed);
}

// Sorts each direction into plain (a step onto the neighbour's surface), reshape (possible only by
// changing the terrain) or other (left to the search's own expansion). The allowed bit, cost and
// height are set only if allowed_step agrees, so a plain direction need not be allowed.
void way_step_cache_t::read_square(sint32 x, sint32 y, const way_builder_t& builder, square_t& r) const {
    r = square_t();
    const koord k((sint16)x, (sint16)y);
    const grund_t* gr = grounds[(size_t)y * (size_t)width + (size_t)x];
    if (!gr) return;
    r.flags = square_t::kept;
    if (gr->get_grund_hang() == slope_t::flat) r.flags |= square_t::ground_flat;
    const slope_t::type ws = gr->get_weg_hang();
    if (ws == slope_t::flat || slope_t::is_way_ns(ws)) r.slope_dirs |= ribi_t::northsouth;
    if (ws == slope_t::flat || slope_t::is_way_ew(ws)) r.slope_dirs |= ribi_t::eastwest;
    const bool reshapes = builder.bautyp & way_builder_t::terraform_flag;
    r.jump_start = jump_start_dirs(builder, gr);
    for (ribi_t::ribi d : ribi_t::nsew) {
        const koord nk = k + koord(d);
        const grund_t* surface = nk.x >= 0 && nk.y >= 0 && nk.x < width && nk.y < height
                                     ? grounds[(size_t)nk.y * (size_t)width + (size_t)nk.x]
                                     : nullptr;
        // The same questions in the same order as the search's own expansion.
        grund_t* to = nullptr;
        if (gr->get_neighbour(to, invalid_wt, d) && builder.check_slope(gr, to)) {
            // The step leads to a ground other than the neighbour's surface, which this table does
            // not record.
            if (to != surface) {
                r.other |= d;
                continue;
            }
            r.plain |= d;
        } else {
            if (!reshapes || !surface) continue;
            // Where the slopes would do but the two grounds do not meet at the same height on
            // their shared edge, the direction gets no bit at all.
            if (builder.check_slope(gr, surface) &&
                gr->get_vmove(d) != surface->get_vmove(ribi_t::backward(d)))
                continue;
            r.reshape |= d;
        }
        sint32 cost = 0;
        if (!builder.allowed_step(gr, surface, &cost, false, false)) continue;
        // The cost is kept in one byte. A step of 256 or more, or a negative one, moves from plain
        // or reshape to other rather than being cut short.
        if (cost < 0 || cost > 0xFF) {
            r.plain &= (uint8)~d;
            r.reshape &= (uint8)~d;
            r.other |= d;
            continue;
        }
        r.allowed |= d;
        r.cost[dir_index(d)] = (uint8)cost;
        r.to_z[dir_index(d)] = surface->get_pos().z;
        if (surface->hat_weg((waytype_t)builder.desc->get_wtyp())) r.to_way |= d;
    }
}

// Spoils a record on purpose. square_of comes first so that the block is made; otherwise a later
// reading would overwrite the damage.
void way_step_cache_t::break_square_for_test(uint32 index, const way_builder_t& builder) {
    uint32 i = 0;
    if (!square_of(grounds[index], builder, i)) return;
    square_t& r = squares[index];
    for (int n = 0; n < 4; n++) r.cost[n] = (uint8)(r.cost[n] + 7);
    r.allowed ^= ribi_t::east;
}

// Finds the ends a bridge or tunnel from this square could reach, with their costs. It writes no
// cache state; lo and hi tell find_jumps_at later which blocks the answer rests on, so they must
// cover whatever was read, even when no end is found.
void way_step_cache_t::read_jumps(const way_builder_t& b, const grund_t* from, ribi_t::ribi dir,
                                  jumps_t& out) {
    out.kind = jumps_t::none;
    out.ends.clear();
    const karte_t* welt = karte_t::world;
    const settings_t& s = welt->get_settings();
    const waytype_t wt = (waytype_t)b.desc->get_wtyp();
    const koord zv(dir);
    const koord k = from->get_pos().get_2d();
    const koord size = welt->get_size();
    // The squares an end search reads, as the search notes them, clamped to the map.
    auto span = [&](koord far, sint16 margin) {
        auto clamp_x = [&](sint32 v) { return (sint16)std::clamp<sint32>(v, 0, size.x - 1); };
        auto clamp_y = [&](sint32 v) { return (sint16)std::clamp<sint32>(v, 0, size.y - 1); };
        out.lo = koord(clamp_x(std::min<sint32>(k.x, far.x) - margin),
                       clamp_y(std::min<sint32>(k.y, far.y) - margin));
        out.hi = koord(clamp_x(std::max<sint32>(k.x, far.x) + margin),
                       clamp_y(std::max<sint32>(k.y, far.y) + margin));
    };
    // Without an end search the ramp checks read the square and its neighbours.
    span(k, 2);
    if (!(jump_start_dirs(b, from) & dir)) return;
    const slope_t::type from_slope = from->get_grund_hang();
    auto weight_of = [&](sint32 maintenance) -> sint32 {
        // The price per square relative to the way's own maintenance, in quarters: a bridge of 50
        // on a way of 20 gives 203 / 20 = 10. A way without maintenance gets a fixed 16, which
        // also avoids dividing by zero.
        return b.desc->get_maintenance() <= 0 ? 16 : (maintenance * 4 + 3) / b.desc->get_maintenance();
    };
    // A bridge starts on flat ground or on a slope facing against dir, a tunnel on one facing
    // along dir, so at most one of the two branches fits a square.
    if (b.bridge_desc && (from_slope == slope_t::flat || ribi_type(from_slope) == ribi_t::backward(dir)) &&
        bridge_builder_t::can_place_ramp(b.player_builder, from, wt, ribi_t::backward(dir))) {
        out.kind = jumps_t::bridge;
        // Capped so that the sums below fit a koord. From x = 10 going east with a longest bridge
        // of 20, far is 32 and the margin makes hi.x 34.
        const sint32 reach = (sint32)std::min<uint32>(s.get_way_max_bridge_len() + 2, 0x7FFF);
        span(koord((sint16)std::clamp<sint32>(k.x + zv.x * reach, -1, 0x7FFF),
                   (sint16)std::clamp<sint32>(k.y + zv.y * reach, -1, 0x7FFF)),
             2);
        const sint32 weight = weight_of(b.bridge_desc->get_maintenance());
        // Each try asks for a longer bridge than the last: the walk goes on from the last end.
        bridge_end_walk_t walk(b.player_builder, from->get_pos(), zv, b.bridge_desc, true, false);
        uint32 min_length = 1;
        for (int tries = 0; tries < 8 && min_length <= s.get_way_max_bridge_len(); tries++) {
            const char* error = nullptr;
            sint8 height = 0;
            const koord3d end = walk.next(min_length, error, height);
            const grund_t* end_gr = welt->lookup(end);
            // A length without an end still uses up one of the eight tries.
            if (!end_gr) {
                min_length++;
                continue;
            }
            const sint32 length = koord_distance(from->get_pos().get_2d(), end.get_2d());
            // An end that cannot take a ramp stops the walk, but the ends found before it stay.
            if (!bridge_builder_t::can_place_ramp(b.player_builder, end_gr, wt, dir)) break;
            // Slope charges: flat to flat counts 2, slope to slope -1. With length 5, weight 10
            // and a slope cost of 8, a bridge between flat squares costs 5 * 10 + 2 * 8 = 66.
            const sint32 n =
                (from_slope == slope_t::flat ? 1 : -1) + (end_gr->get_grund_hang() == slope_t::flat ? 1 : 0);
            out.ends.push_back(
                {end_gr, end, length * weight + n * s.get_way_count_slope(), end_gr->hat_weg(wt)});
            min_length = (uint32)length + 1;
        }
        return;
    }
    if (b.tunnel_desc && ribi_type(from_slope) == dir) {
        out.kind = jumps_t::tunnel;
        // No length limit is passed to the tunnel search, so the span runs to the map's edge in
        // this direction.
        span(koord(zv.x > 0 ? size.x : zv.x < 0 ? -1 : k.x, zv.y > 0 ? size.y : zv.y < 0 ? -1 : k.y), 8);
        const koord3d end =
            tunnel_builder_t::find_end_pos(b.player_builder, from->get_pos(), zv, b.tunnel_desc, true);
        // The kind stays tunnel with an empty list, so a search that found no end can be kept as
        // an answer too.
        if (end == koord3d::invalid) return;
        if (const grund_t* end_gr = welt->lookup(end)) {
            const sint32 length = koord_distance(from->get_pos().get_2d(), end.get_2d());
            out.ends.push_back(
                {end_gr, end, length * weight_of(b.tunnel_desc->get_maintenance()), end_gr->hat_weg(wt)});
        }
    }
}
