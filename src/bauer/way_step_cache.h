// A snapshot of what the way builder's tile search asks of each surface square: which neighbours a
// step may reach, whether the step is allowed and at what cost, one small record a square, so an
// expansion reads one record in place of grounds, object lists and ways. The records of a block of
// squares are made on first use, by whichever search thread asks first, by asking the builder's own
// step rule; it answers for one world and one builder set-up and must be refreshed wherever the map
// changes, while no search runs.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "jortypes.h"

class grund_t;
class karte_t;
class bridge_desc_t;
class player_t;
class tunnel_desc_t;
class way_builder_t;
class way_desc_t;

class way_step_cache_t {
public:
    // The search's view of one surface ground, per direction bit.
    struct square_t {
        enum { kept = 1, ground_flat = 2, current = 4 };
        uint8 flags = 0;      // kept: the square has a record; current: it is read since the
                              // last refresh of the square
        uint8 slope_dirs = 0; // the axes the way slope lets a way leave by
        uint8 plain = 0;      // the step reaches the neighbour's surface ground as the land stands
        uint8 reshape = 0;    // the step reaches the neighbour's surface ground by reshaping
        uint8 allowed = 0;    // the step rule allows the step reached
        uint8 other = 0;      // the step must be asked of the map (another ground, a large cost)
        uint8 to_way = 0;     // the neighbour's surface ground carries the builder's way
        uint8 jump_start = 0; // a bridge or tunnel may start here, as far as the square says
        // Per direction index (north, east, south, west): the step's cost and the height of the
        // neighbour's surface ground, so a candidate is costed without reading its ground.
        uint8 cost[4] = {};
        sint8 to_z[4] = {};
    };
    static_assert(sizeof(square_t) == 16);

    // The bridge or tunnel jumps over the obstacle ahead of a surface ground in one direction,
    // as the search's jump check finds them when no target stops it early.
    struct jump_t {
        const grund_t* gr;
        koord3d pos;
        sint32 cost;
        bool has_way;
    };
    struct jumps_t {
        enum { none = 0, bridge = 1, tunnel = 2 };
        uint8 kind = none; // which end search ran
        std::vector<jump_t> ends;
        // The squares the end search may read: a later refresh there makes the jumps stale.
        koord lo, hi;
        uint32 epoch = 0; // the refreshes before the jumps were found
    };

    // A block of squares is 1 << BLOCK_SHIFT squares wide and high.
    static constexpr int BLOCK_SHIFT = 3;

    way_step_cache_t() = default;
    way_step_cache_t(const way_step_cache_t&) = delete;
    way_step_cache_t& operator=(const way_step_cache_t&) = delete;

    // Prepares for searches of builders set up like that one on that world; no record is made yet.
    void fill(karte_t* welt, const way_builder_t& like);
    // Forgets the records of the rectangle spanned by a and b, grown by margin; a record reads
    // the square and its four neighbours, so a change wants a margin of one. No search may run.
    // The blocks there are made again on first use, reading only the squares forgotten.
    void refresh(koord a, koord b, sint16 margin);
    void clear();

    // Whether the cache answers the searches of that builder on the current world.
    bool serves(const way_builder_t& builder) const;
    // The record of the square of a surface ground, made now if need be; null when the ground
    // is not the surface ground kept for its square or another thread is making its block.
    // index gets the square's index.
    const square_t* square_of(const grund_t* gr, const way_builder_t& builder, uint32& index) const;
    // The same for the square at x, y of index, whose surface ground the search took from
    // ground(index), so neither the ground nor the index is looked at again.
    const square_t* square_at(sint32 x, sint32 y, uint32 index, const way_builder_t& builder) const {
        const std::atomic<uint8>& block =
            blocks[(size_t)(y >> BLOCK_SHIFT) * (size_t)blocks_x + (size_t)(x >> BLOCK_SHIFT)];
        if (block.load(std::memory_order_acquire) != block_ready) return make_square(x, y, index, builder);
        const square_t& r = squares[index];
        return (r.flags & square_t::kept) ? &r : nullptr;
    }
    // Starts fetching the record of the square at index.
    void prefetch_square(uint32 index) const { __builtin_prefetch(&squares[index]); }
    // Starts fetching the entry of the surface ground of the square at index.
    void prefetch_ground(uint32 index) const { __builtin_prefetch(&grounds[index]); }
    // The surface ground of the square at index.
    const grund_t* ground(uint32 index) const { return grounds[index]; }
    sint32 get_width() const { return width; }
    // How many blocks have been made and how many squares read since the last fill (for tests
    // and profiling).
    uint32 get_blocks_made() const { return blocks_made.load(std::memory_order_relaxed); }
    uint32 get_squares_read() const { return squares_read.load(std::memory_order_relaxed); }

    // The jumps kept for the surface ground gr in direction dir (a single direction bit); false
    // when none are kept or gr is not the surface ground of its square.
    bool find_jumps(const grund_t* gr, ribi_t::ribi dir, jumps_t& out) const;
    // Keeps the jumps found for the surface ground gr in direction dir; any thread may call it.
    void keep_jumps(const grund_t* gr, ribi_t::ribi dir, const jumps_t& jumps) const;
    // The same two for the surface ground of the square at index, which must lie on the map.
    bool find_jumps_at(uint32 index, ribi_t::ribi dir, jumps_t& out) const;
    void keep_jumps_at(uint32 index, ribi_t::ribi dir, const jumps_t& jumps) const;

    // The directions a jump may start in from the ground from at all, as its way slope and
    // ways allow.
    static ribi_t::ribi jump_start_dirs(const way_builder_t& builder, const grund_t* from);

    // The jumps of the builder from ground gr in direction dir, asked of the map without target.
    static void read_jumps(const way_builder_t& builder, const grund_t* gr, ribi_t::ribi dir, jumps_t& out);

    // The record of a square as the plain rule gives it (tests compare the two).
    void read_square(sint32 x, sint32 y, const way_builder_t& builder, square_t& r) const;

    // Breaks the record of a square on purpose so that tests can see a broken cache fail.
    void break_square_for_test(uint32 index, const way_builder_t& builder);

private:
    enum : uint8 { block_empty = 0, block_making = 1, block_ready = 2 };
    void make_block(sint32 bx, sint32 by, const way_builder_t& builder) const;
    // square_at for a square whose block is not made yet: makes it unless another thread does.
    const square_t* make_square(sint32 x, sint32 y, uint32 index, const way_builder_t& builder) const;
    // The key of the jumps of gr in direction dir; false when gr is not a kept surface ground.
    bool jump_key(const grund_t* gr, ribi_t::ribi dir, uint32& key) const;

    // The jumps found, by square and direction, in shards with a lock each: an end search reads
    // a long row of squares, so every refresh forgets them all.
    struct jump_shard_t {
        std::mutex lock;
        std::unordered_map<uint32, jumps_t> kept;
    };
    static constexpr uint32 JUMP_SHARDS = 64;
    mutable std::unique_ptr<jump_shard_t[]> jump_shards;
    // Per block, the count of refreshes when it was last refreshed; kept jumps whose squares
    // were refreshed after they were found are stale and found again.
    std::vector<uint32> block_epoch;
    uint32 epoch = 0;

    mutable std::vector<square_t> squares;
    std::vector<const grund_t*> grounds;
    std::unique_ptr<std::atomic<uint8>[]> blocks;
    mutable std::atomic<uint32> blocks_made{0};
    mutable std::atomic<uint32> squares_read{0};
    karte_t* world = nullptr;
    uint32 bautyp = 0;
    const way_desc_t* desc = nullptr;
    const player_t* player = nullptr;
    const bridge_desc_t* bridge_desc = nullptr;
    const tunnel_desc_t* tunnel_desc = nullptr;
    sint32 width = 0;
    sint32 height = 0;
    sint32 blocks_x = 0;
    sint32 blocks_y = 0;
};
