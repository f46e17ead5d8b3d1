// The minimap's schedule overlay: the cache of segments built from schedules, its rebuild, and
// drawing the segments side by side over the darkened map.
#include <algorithm>
#include <cstdlib>

#include "bauer/goods_manager.h"
#include "dataobj/schedule.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "display/blend.h"
#include "display/shapes.h"
#include "gui/reliefkarte.h"
#include "jorconvoi.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

namespace {

const uint8 severity_color[10] = {106, 2, 85, 86, 29, 30, 171, 71, 39, 132};

// Leaves out convoys that are not yet started, are going into a depot or are being removed.
// update_schedule_cache uses it to choose the convoy that stands for a line, so a line with no
// other convoys is not drawn.
bool on_the_road(const convoi_t* cnv) {
    const convoi_t::states s = cnv->get_state();
    return s != convoi_t::INITIAL && s != convoi_t::ENTERING_DEPOT && s != convoi_t::SELF_DESTRUCT;
}

// A line of thickness one-pixel lines; dotted ones draw 5 pixels and skip 3.
void display_thick_line(scr_coord_val x1, scr_coord_val y1, scr_coord_val x2, scr_coord_val y2, PIXVAL colour,
                        bool dotted, short dot_full, short dot_empty, short thickness) {
    const sint32 dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    auto line = [&](sint32 ox, sint32 oy) {
        const scr_coord_val ax = (scr_coord_val)(x1 + ox), ay = (scr_coord_val)(y1 + oy);
        const scr_coord_val bx = (scr_coord_val)(x2 + ox), by = (scr_coord_val)(y2 + oy);
        if (dotted) {
            display_direct_line_dotted_rgb(ax, ay, bx, by, dot_full, dot_empty, colour);
        } else {
            display_direct_line_rgb(ax, ay, bx, by, colour);
        }
    };
    // Integer division makes "steep" mean at least three times as high as wide: 30 over 10 counts,
    // 29 over 10 does not. Steep lines are thickened sideways and, in the next branch, flat ones
    // up and down. Thickness 4 gives the shifts -2 to 1.
    if (dx == 0 || dy / dx > 2) {
        for (sint32 i = 0; i < thickness; i++) line(i - thickness / 2, 0);
    } else if (dy == 0 || dx / dy > 2) {
        for (sint32 i = 0; i < thickness; i++) line(0, i - thickness / 2);
    } else {
        // Slanted lines are stacked at right angles to their direction, where the steps are
        // longer, so fewer are needed: thickness 4 gives 3. Each is drawn a second time one pixel
        // to the right, which closes the gaps between neighbouring slanted lines.
        const sint32 n = thickness * 7 / 8;
        // The flat branch has already taken dy == 0, so the divisor is not 0 here. For a 45-degree
        // piece the quotient is 1 or -1, and s makes the shift (1, s) run across the line instead
        // of along it.
        const sint32 s = (x1 - x2) / (y1 - y2) < 0 ? 1 : -1;
        sint32 oy = -(n * s) / 2;
        for (sint32 i = 0; i < n; i++, oy += s) {
            line(i - n / 2, oy);
            line(i - n / 2 + 1, oy);
        }
    }
}

// One segment bent into an axis-parallel and a 45-degree piece; air lines as a doubled curve.
void line_segment_draw(waytype_t type, scr_coord start, uint8 start_offset, scr_coord end, uint8 end_offset,
                       bool diagonal, PIXVAL colour) {
    if (type == air_wt) {
        draw_bezier_rgb(start.x, start.y, end.x, end.y, 50, 50, 50, 50, colour, 5, 5);
        draw_bezier_rgb((scr_coord_val)(start.x + 1), (scr_coord_val)(start.y + 1),
                        (scr_coord_val)(end.x + 1), (scr_coord_val)(end.y + 1), 50, 50, 50, 50, colour, 5, 5);
        return;
    }
    // Each place in the offset order moves an end by 3 pixels to the right and down, so schedules
    // sharing a stop run side by side. draw_stops stretches its marks by the same step.
    start.x += (scr_coord_val)(3 * start_offset);
    start.y += (scr_coord_val)(3 * start_offset);
    end.x += (scr_coord_val)(3 * end_offset);
    end.y += (scr_coord_val)(3 * end_offset);
    // The code below counts on the start being the left end. Swapping the ends also swaps their
    // offsets and turns the flag round, because the piece that came first now comes last.
    if (end.x < start.x) {
        std::swap(start, end);
        std::swap(start_offset, end_offset);
        diagonal = !diagonal;
    }
    short thickness = 3;
    bool dotted = true;
    switch (type) {
    case road_wt:
        thickness = 2, dotted = false;
        break;
    case track_wt:
        thickness = 4, dotted = false;
        break;
    case monorail_wt:
    case maglev_wt:
        thickness = 5, dotted = false;
        break;
    case tram_wt:
    case narrowgauge_wt:
        thickness = 3, dotted = false;
        break;
    default:
        break;
    }
    const sint32 sx = start.x, sy = start.y, ex = end.x, ey = end.y;
    if (sx == ex || sy == ey) {
        display_thick_line(start.x, start.y, end.x, end.y, colour, dotted, 5, 3, thickness);
        return;
    }
    const sint32 dx = ex - sx, a = std::abs(ey - sy);
    const bool end_above = ey < sy;
    // Tells whether the axis-parallel piece comes first. With the end above the start, only the
    // flag counts. With the end below, a set flag starts straight only if the start is offset; an
    // unset one starts straight unless the end is offset and the start is not.
    bool straight_first;
    if (end_above) {
        straight_first = !diagonal;
    } else if (end_offset != 0 && !diagonal) {
        straight_first = start_offset != 0;
    } else if (!diagonal) {
        straight_first = true;
    } else {
        straight_first = start_offset != 0;
    }
    // The bend is placed so that the slanted piece spans the shorter of the two distances. From
    // (0,0) to (10,4) it lies at (6,0) with the straight piece first, otherwise at (4,4); from
    // (0,0) to (4,10) it lies at (0,6) or (4,4).
    sint32 bx, by;
    if (dx >= a) {
        bx = straight_first ? ex - a : sx + a;
        by = straight_first ? sy : ey;
    } else if (end_above) {
        bx = straight_first ? sx : ex;
        by = straight_first ? ey + dx : sy - dx;
    } else {
        bx = straight_first ? sx : ex;
        by = straight_first ? ey - dx : sy + dx;
    }
    display_thick_line(start.x, start.y, (scr_coord_val)bx, (scr_coord_val)by, colour, dotted, 5, 3,
                       thickness);
    display_thick_line((scr_coord_val)bx, (scr_coord_val)by, end.x, end.y, colour, dotted, 5, 3, thickness);
}

// The company colour of the segment drawn last, kept from draw to draw.
PIXVAL last_company_colour = 0;

} // namespace

// Puts the end with the smaller x first, or the smaller y if x is equal, and swaps the offsets
// along with the ends. A trip from (9,2) to (4,7) is stored as (4,7) to (9,2), so both directions
// of travel compare equal.
reliefkarte_t::line_segment_t::line_segment_t(koord s, uint8 so, koord e, uint8 eo, schedule_t* sched,
                                              player_t* p, uint8 colour, bool diagonal)
    : schedule(sched), player(p), waytype(sched ? sched->get_waytype() : invalid_wt), colorcount(colour),
      start_diagonal(diagonal) {
    if (s.x < e.x || (s.x == e.x && s.y <= e.y)) {
        start = s, end = e, start_offset = so, end_offset = eo;
    } else {
        start = e, end = s, start_offset = eo, end_offset = so;
    }
}

// Offsets, colour and the diagonal flag are left out, so two segments that would only look
// different count as one. Different schedules of the same player still match if they are similar;
// a missing schedule matches only another missing one.
bool reliefkarte_t::line_segment_t::operator==(const line_segment_t& o) const {
    if (start != o.start || end != o.end || player != o.player) return false;
    if (schedule == o.schedule) return true;
    return schedule && o.schedule && schedule->similar(o.schedule, player);
}

// An explicitly chosen goods type takes precedence over the mode bits, and with neither any list
// passes. Index 0 stands for passengers, 1 for mail, and anything above 2 for freight. An empty
// list fails even when nothing is filtered.
bool reliefkarte_t::is_matching_freight_catg(const minivec_tpl<uint8>& list) const {
    if (list.empty()) return false;
    auto above_two = [&]() {
        for (uint8 c : list)
            if (c > 2) return true;
        return false;
    };
    const goods_desc_t* g = freight_type_group_index_showed_on_map;
    if (g) {
        if (g == goods_manager_t::passengers) return list.is_contained(0);
        if (g == goods_manager_t::mail) return list.is_contained(1);
        if (g == goods_manager_t::none) return above_two();
        return list.is_contained(g->get_catg_index());
    }
    if (mode & MAP_PASSENGER) return list.is_contained(0);
    if (mode & MAP_MAIL) return list.is_contained(1);
    if (mode & MAP_FREIGHT) return above_two();
    return true;
}

// Number of schedules recorded at tile k, 0 for a tile not in the table. draw_stops uses it to
// size its marks. The key x + y * width has to be formed exactly as memo_stop and
// add_to_schedule_cache form it.
uint32 reliefkarte_t::schedules_through(koord k) const {
    const karte_t* welt = karte_t::world;
    if (!welt) return 0;
    const uint32 tile = find_through(k.x + k.y * welt->get_size().x);
    return tile == UINT32_MAX ? 0 : through_tiles[tile].count;
}

namespace {

// The high half of a 64-bit product: the low bits of a 32-bit one depend only on the key's
// low bits, so that tiles a power of two rows apart would share a probe chain.
uint32 tile_hash(sint32 key) {
    return (uint32)(((uint64_t)(uint32)key * 0x9E3779B97F4A7C15ull) >> 32);
}

} // namespace

// Linear probing: the search starts at the hashed slot and walks on until it meets the key or an
// empty slot, marked -1. It ends because make_room_for_through leaves at least half of the slots
// empty, and the mask works because the size is a power of two.
uint32 reliefkarte_t::find_through(sint32 key) const {
    if (through_keys.empty()) return UINT32_MAX;
    const uint32 mask = (uint32)through_keys.size() - 1;
    for (uint32 i = tile_hash(key) & mask;; i = (i + 1) & mask) {
        if (through_keys[i] == key) return through_index[i];
        if (through_keys[i] == -1) return UINT32_MAX;
    }
}

void reliefkarte_t::make_room_for_through(size_t tiles) {
    // At most half full, so that probes stay short.
    if (2 * (tiles + 1) > through_keys.size()) {
        // Only the slots move. The stored values are positions in through_tiles and stay valid.
        // With 1024 slots the table is enlarged when 512 tiles are present, as 2 * 513 exceeds
        // 1024.
        const std::vector<sint32> old_keys(std::move(through_keys));
        const std::vector<uint32> old_index(std::move(through_index));
        size_t size = std::max<size_t>(1024, 2 * old_keys.size());
        while (2 * (tiles + 1) > size) size *= 2;
        through_keys.assign(size, -1);
        through_index.assign(size, 0);
        const uint32 mask = (uint32)size - 1;
        for (size_t j = 0; j < old_keys.size(); j++) {
            if (old_keys[j] == -1) continue;
            uint32 i = tile_hash(old_keys[j]) & mask;
            while (through_keys[i] != -1) i = (i + 1) & mask;
            through_keys[i] = old_keys[j];
            through_index[i] = old_index[j];
        }
    }
}

// Enters all tiles met by memo_stop into the table in one go. Entry n of collected_tile_keys
// belongs to through_tiles[n], which holds because both are emptied at the start of a rebuild and
// grow together. No search for an equal key is made, so the keys must be distinct.
void reliefkarte_t::key_collected_tiles() {
    make_room_for_through(through_tiles.size());
    // In a loop of nothing else, so that the probes of several tiles are under way at once.
    const uint32 mask = (uint32)through_keys.size() - 1;
    for (uint32 n = 0; n < (uint32)collected_tile_keys.size(); n++) {
        const sint32 key = collected_tile_keys[n];
        uint32 i = tile_hash(key) & mask;
        while (through_keys[i] != -1) i = (i + 1) & mask;
        through_keys[i] = key;
        through_index[i] = n;
    }
    collected_tile_keys.clear();
}

uint32 reliefkarte_t::find_through(sint32 key, bool create) {
    if (!create) return find_through(key);
    // Room is made before probing, since enlarging the table would leave a slot found earlier
    // pointing to the wrong place.
    make_room_for_through(through_tiles.size());
    const uint32 mask = (uint32)through_keys.size() - 1;
    uint32 i = tile_hash(key) & mask;
    for (; through_keys[i] != -1; i = (i + 1) & mask)
        if (through_keys[i] == key) return through_index[i];
    through_keys[i] = key;
    through_index[i] = (uint32)through_tiles.size();
    through_tiles.push_back(through_tile_t());
    return through_index[i];
}

// Position of the schedule among those of the tile, or the count if it is absent, which is the
// place it would get next. The walk is bounded by the count because next has no end mark: 0 is
// also a valid link. The links must already be chained.
uint32 reliefkarte_t::through_place(uint32 tile, const schedule_t* schedule) const {
    const through_tile_t& t = through_tiles[tile];
    uint32 link = t.first;
    for (uint32 i = 0; i < t.count; i++, link = through_links[link].next)
        if (through_links[link].schedule == schedule) return i;
    return t.count;
}

// Adds the schedule at the end of the tile's chain without looking for it there. It relies on
// t.last, so chain_through must have run after any collecting.
void reliefkarte_t::append_through(uint32 tile, schedule_t* schedule) {
    through_tile_t& t = through_tiles[tile];
    const uint32 link = (uint32)through_links.size();
    through_links.push_back(through_link_t{schedule, 0});
    if (t.count == 0) {
        t.first = link;
    } else {
        through_links[t.last].next = link;
    }
    t.last = link;
    t.last_schedule = schedule;
    t.count++;
}

void reliefkarte_t::append_collected_through(collected_stop_t& stop, schedule_t* schedule) {
    const uint32 link = (uint32)through_links.size();
    // While collecting, next holds the tile instead of the following link. That spares a visit to
    // the tile's record for each entry; chain_through turns the links into real chains later.
    through_links.push_back(through_link_t{schedule, stop.tile});
    through_chained = false;
    if (stop.count == 0) through_tiles[stop.tile].first = link;
    stop.count++;
    stop.last_stamp = collected_stamp;
}

// The flag makes this run once per rebuild; a second pass would read link numbers as tiles. If
// links 0, 1 and 2 belong to tiles 5, 7 and 5, link 0 ends up pointing to link 2. Only links
// already passed are rewritten, so the tile numbers still ahead stay intact.
void reliefkarte_t::chain_through() {
    if (through_chained) return;
    through_chained = true;
    // A tile's first link comes first; a tile's links are chained in the order appended.
    for (uint32 link = 0; link < (uint32)through_links.size(); link++) {
        through_tile_t& t = through_tiles[through_links[link].next];
        through_links[link].next = 0;
        if (link != t.first) through_links[t.last].next = link;
        t.last = link;
        t.last_schedule = through_links[link].schedule;
    }
}

void reliefkarte_t::add_through(uint32 tile, schedule_t* schedule) {
    if (through_place(tile, schedule) == through_tiles[tile].count) append_through(tile, schedule);
}

void reliefkarte_t::clear_through() {
    // Keys are entered only along with tiles, so with no tiles the table is already empty and need
    // not be refilled.
    if (!through_tiles.empty()) std::fill(through_keys.begin(), through_keys.end(), -1);
    through_tiles.clear();
    through_links.clear();
    through_chained = true;
}

namespace {

// A summand of the order-free hash of a set of stop ids.
uint64_t stop_mix(uint16 id) {
    uint64_t x = (id + 1) * 0x9E3779B97F4A7C15ull;
    // Without this step the sums would depend only on how many ids there are and what they add up
    // to, so {1,4} and {2,3} would give the same hash.
    x ^= x >> 29;
    return x * 0xBF58476D1CE4E5B9ull;
}

} // namespace

// Gives schedules of one owner that call at the same set of stops the same number, whatever the
// order of the stops. collected_ids and the stamps in collected_stops must still be those of the
// schedule at hand.
uint32 reliefkarte_t::collected_similarity(const player_t* owner, uint64_t ids_hash) {
    const uint64_t h = ids_hash ^ (uint64_t)(uintptr_t)owner * 0xD6E8FEB86659FD93ull;
    if (2 * (similarity_owner.size() + 1) > similarity_table.size()) {
        // Grown and filled again from the similarities so far.
        similarity_table.assign(std::max<size_t>(256, 2 * similarity_table.size()), UINT32_MAX);
        const uint32 mask = (uint32)similarity_table.size() - 1;
        for (uint32 n = 0; n < similarity_owner.size(); n++) {
            uint32 i = (uint32)(similarity_hash[n] >> 32) & mask;
            while (similarity_table[i] != UINT32_MAX) i = (i + 1) & mask;
            similarity_table[i] = n;
        }
    }
    const uint32 mask = (uint32)similarity_table.size() - 1;
    uint32 i = (uint32)(h >> 32) & mask;
    const uint32 count = (uint32)collected_ids.size();
    for (; similarity_table[i] != UINT32_MAX; i = (i + 1) & mask) {
        const uint32 n = similarity_table[i];
        const uint32 from = similarity_start[n], to = similarity_start[n + 1];
        // The ids of similarity n lie in similarity_ids from similarity_start[n] up to
        // similarity_start[n + 1], which is why the starts begin with a single 0. Hash, owner and
        // count are compared first, so the ids are only read for likely matches.
        if (similarity_hash[n] != h || similarity_owner[n] != owner || to - from != count) continue;
        // As many stops, each one of this schedule's (stamped with the current stamp): the same.
        bool same = true;
        for (uint32 j = from; j < to && same; j++)
            same = collected_stops[similarity_ids[j]].stamp == collected_stamp;
        if (same) {
            // Marks the number as used by several schedules. Only such numbers can produce equal
            // segments across schedules, so order_collected_segments skips its search for the
            // rest.
            similarity_shared[n] = 1;
            any_similarity_shared = true;
            return n;
        }
    }
    const uint32 n = (uint32)similarity_owner.size();
    similarity_table[i] = n;
    similarity_owner.push_back(owner);
    similarity_hash.push_back(h);
    similarity_shared.push_back(0);
    similarity_ids.insert(similarity_ids.end(), collected_ids.begin(), collected_ids.end());
    similarity_start.push_back((uint32)similarity_ids.size());
    return n;
}

void reliefkarte_t::collect_segment(koord s, uint8 so, koord e, uint8 eo, bool diagonal) {
    // Chosen without a jump: which end is the smaller one is a coin toss across a network.
    const bool keep = s.x < e.x || (s.x == e.x && s.y <= e.y);
    // The counts of end.x for the ordering.
    const koord end = keep ? e : s;
    // The ends are sorted by x, so testing the smaller one against 0 and the larger one against
    // the width covers both. Counting one slot higher than end.x lets a running sum later give the
    // first position of each x.
    if ((keep ? s : e).x < 0 || (size_t)end.x + 1 >= end_count.size()) {
        collected_outside = true;
    } else {
        end_count[(size_t)end.x + 1]++;
    }
    // The run number is that of the run about to be added: add_to_schedule_cache appends the
    // record after the schedule's last segment, and only if there is at least one.
    collected.push_back(collected_segment_t{keep ? s : e, keep ? e : s, (uint32)collected_runs.size(),
                                            keep ? so : eo, keep ? eo : so, colore_idx, diagonal});
}

// Restores the full segment from its compact form and its run. The ends were already put in order
// by collect_segment, so the fields are set directly instead of through the ordering constructor.
reliefkarte_t::line_segment_t reliefkarte_t::collected_line(const collected_segment_t& c) const {
    const collected_run_t& run = collected_runs[c.run];
    line_segment_t seg;
    seg.start = c.start;
    seg.end = c.end;
    seg.schedule = run.schedule;
    seg.player = run.player;
    seg.waytype = run.waytype;
    seg.colorcount = c.colour;
    seg.start_offset = c.start_offset;
    seg.end_offset = c.end_offset;
    seg.start_diagonal = c.diagonal;
    return seg;
}

// Finds the first position whose key is not smaller, then walks over all segments with the same
// key. An equal one ends the call and the new segment is dropped; otherwise it goes behind its
// peers, which keeps the order of insertion.
void reliefkarte_t::insert_segment(const line_segment_t& seg) {
    // The ordering key is not unique: every segment of the same key is compared, so that an
    // equal one is found wherever the halving would have probed.
    uint32 lo = 0, hi = schedule_cache.get_count();
    while (lo < hi) {
        const uint32 mid = (lo + hi) / 2;
        if (LineSegmentOrdering(schedule_cache[mid], seg)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    uint32 pos = lo;
    while (pos < schedule_cache.get_count() && !LineSegmentOrdering(seg, schedule_cache[pos])) {
        if (schedule_cache[pos] == seg) return;
        pos++;
    }
    schedule_cache.insert_at(pos, seg);
}

namespace {

// The key of a place (x, y and height) for a company (its number + 1, 255 for none): 48 bits,
// never 0.
uint64_t memo_key(koord3d pos, const player_t* owner) {
    return (uint64_t)(uint16)pos.x | (uint64_t)(uint16)pos.y << 16 | (uint64_t)(uint8)pos.z << 32 |
           (uint64_t)(owner ? owner->get_player_nr() + 1u : 255u) << 40;
}

uint32 memo_slot(uint64_t key, uint32 mask) {
    return (uint32)((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}

} // namespace

// Returns the stop id for a place and company, or 0 if there is none. Each table entry packs the
// 48-bit key above the 16-bit id, and since a key is never 0, an entry of 0 marks a free slot.
// Places without a stop are remembered too, so they are not looked up twice.
uint16 reliefkarte_t::memo_stop(koord3d pos, const player_t* owner) {
    const uint64_t key = memo_key(pos, owner);
    if (2 * (memo_count + 1) > stop_memos.size()) {
        // Grown and filled again from the places so far.
        std::vector<uint64_t> old(std::max<size_t>(1024, 2 * stop_memos.size()));
        old.swap(stop_memos);
        const uint32 mask = (uint32)stop_memos.size() - 1;
        for (const uint64_t m : old) {
            if (m == 0) continue;
            uint32 i = memo_slot(m >> 16, mask);
            while (stop_memos[i] != 0) i = (i + 1) & mask;
            stop_memos[i] = m;
        }
    }
    const uint32 mask = (uint32)stop_memos.size() - 1;
    uint32 i = memo_slot(key, mask);
    for (; stop_memos[i] != 0; i = (i + 1) & mask)
        if (stop_memos[i] >> 16 == key) return (uint16)stop_memos[i];
    memo_count++;
    const halthandle_t halt = haltestelle_t::get_halt(pos, owner);
    const uint16 id = halt.is_bound() ? halt.get_id() : 0;
    stop_memos[i] = key << 16 | id;
    if (id == 0) return 0;
    // The resize can move the records, so references into collected_stops must be taken after it.
    // That is also why add_to_schedule_cache fetches its reference only after this method has
    // returned.
    if (id >= collected_stops.size()) collected_stops.resize(id + 1u);
    collected_stop_t& stop = collected_stops[id];
    if (stop.tile == UINT32_MAX) {
        // The stop's first place in this rebuild.
        stop.basis = halt->get_basis_pos();
        // A stop's base tile is met once: it gets a new tile, keyed when collecting ends.
        stop.tile = (uint32)through_tiles.size();
        through_tiles.push_back(through_tile_t());
        collected_tile_keys.push_back(stop.basis.x + stop.basis.y * karte_t::world->get_size().x);
        stop_cache.append(halt);
    }
    return id;
}

// Has two ways of working. During a rebuild it gathers compact segments that are ordered at the
// end; otherwise it inserts each segment into the cache at once. Waypoints without a stop are
// drawn only in the second case, and only with with_waypoints.
void reliefkarte_t::add_to_schedule_cache(convoihandle_t cnv, bool with_waypoints) {
    if (!cnv.is_bound()) return;
    const karte_t* welt = karte_t::world;
    schedule_t* schedule = cnv->get_schedule();
    if (!welt || !schedule) return;

    // Colours by load: a convoy of a line takes the total over the line's convoys, leaving out
    // those in state INITIAL. An empty one gives index 10, clamped to 9 and colour 132; half full
    // gives 5 and colour 30; full gives 0 and colour 106.
    if (show_network_load_factor) {
        sint64 load = 0, capacity = 0;
        auto sum = [&](const convoi_t* c) {
            for (uint16 i = 0; i < c->get_vehicle_count(); i++) {
                const vehicle_t* v = c->get_vehikel(i);
                load += v->total_freight;
                capacity += v->get_desc() ? v->get_desc()->get_capacity() : 0;
            }
        };
        const linehandle_t line = cnv->get_line();
        if (line.is_bound()) {
            for (convoihandle_t c : line->get_convoys())
                if (c.is_bound() && c->get_state() != convoi_t::INITIAL) sum(c.get_rep());
        } else {
            sum(cnv.get_rep());
        }
        colore_idx =
            capacity == 0 ? 132 : severity_color[std::clamp<sint64>(10 - load * 10 / capacity, 0, 9)];
    } else {
        // Steps through the colours in strides of 8, so successive schedules differ clearly. From
        // 0 the values are 8, 16 up to 200; then 208 exceeds 207 and wraps to 1, followed by 9, 17
        // and so on. After 206 comes 7, which is turned into 0 to close the cycle.
        const uint32 next = colore_idx + 8u;
        colore_idx = (uint8)(next > 207 ? (next & 7) + 1 : next);
        if (colore_idx == 7) colore_idx = 0;
    }

    const waytype_t wt = schedule->get_waytype();
    player_t* owner = cnv->get_owner();
    const sint32 width = welt->get_size().x;
    uint32 used = 0;
    koord first, previous;
    uint8 first_offset = 0, previous_offset = 0;
    uint32 first_tile = 0;
    bool diagonal = false;
    collected_from = (uint32)collected.size();
    collected_ids.clear();
    collected_stamp++;
    uint64_t ids_hash = 0;
    bool repeated = false;
    uint16 first_id = 0;
    // The direct way walks and extends the chains of links, so links left in their collected form
    // have to be chained first.
    if (!collecting_segments) chain_through();
    for (const schedule_entry_t& entry : schedule->get_entries()) {
        koord k;
        if (collecting_segments) {
            // The whole network meets many stops, most of them many times: the world is asked
            // once for each place, and one record a stop holds its mark, its tile in the table
            // of schedules through tiles and its count there, so that an entry touches little
            // memory.
            const uint16 id = memo_stop(entry.pos, owner);
            if (id == 0) continue;
            collected_stop_t& stop = collected_stops[id];
            k = stop.basis;
            if (stop.stamp != collected_stamp) {
                stop.stamp = collected_stamp;
                collected_ids.push_back(id);
                ids_hash += stop_mix(id);
            } else {
                repeated = true;
            }
            used++;
            // Every schedule is added once (a convoy owns its schedule), so it is at a tile only
            // as the last one this call appended there.
            const uint32 place = wt == air_wt                                           ? 0
                                 : stop.count > 0 && stop.last_stamp == collected_stamp ? stop.count - 1
                                                                                        : stop.count;
            // With two other schedules at the stop, the place is 2. Once this schedule has been
            // added, the count is 3 and a second call there gives 3 - 1 = 2 again, so all its
            // segments meet the stop at the same offset.
            const uint8 offset = (uint8)std::min<uint32>(place, 255);
            // The first stop gives no segment yet. Its schedule is recorded there only when a
            // second entry follows, so a schedule with a single usable entry does not count at
            // that stop.
            if (used == 1) {
                first = previous = k;
                first_offset = previous_offset = offset;
                first_id = id;
                continue;
            }
            // Slanted segments in a row alternate their bend, and an axis-parallel one resets the
            // flag. The single & evaluates all three tests without branching.
            diagonal = (k.x != previous.x) & (k.y != previous.y) & !diagonal;
            collect_segment(k, offset, previous, previous_offset, diagonal);
            if (wt != air_wt) {
                // Nothing was added to the tile since its place was looked up.
                if (place == stop.count) append_collected_through(stop, schedule);
                if (used == 2 && collected_stops[first_id].last_stamp != collected_stamp)
                    append_collected_through(collected_stops[first_id], schedule);
            }
            previous = k;
            previous_offset = offset;
            continue;
        }
        uint32 tile = UINT32_MAX;
        const halthandle_t halt = haltestelle_t::get_halt(entry.pos, owner);
        if (halt.is_bound()) {
            k = halt->get_basis_pos();
            stop_cache.append_unique(halt);
        } else if (with_waypoints) {
            k = entry.pos.get_2d();
        } else {
            continue;
        }
        used++;
        tile = find_through(k.x + k.y * width, true);
        uint32 place = 0;
        if (wt != air_wt) place = through_place(tile, schedule);
        const uint8 offset = (uint8)std::min<uint32>(place, 255);
        if (used == 1) {
            first = previous = k;
            first_offset = previous_offset = offset;
            first_tile = tile;
            continue;
        }
        diagonal = (k.x != previous.x && k.y != previous.y) ? !diagonal : false;
        insert_segment(
            line_segment_t(k, offset, previous, previous_offset, schedule, owner, colore_idx, diagonal));
        if (wt != air_wt) {
            // Nothing was added to the tile since its place was looked up.
            if (place == through_tiles[tile].count) append_through(tile, schedule);
            if (used == 2) add_through(first_tile, schedule);
        }
        previous = k;
        previous_offset = offset;
    }
    // Closes the round trip from the last stop back to the first. With only two entries the way
    // back is the segment already stored.
    if (used > 2) {
        if (collecting_segments) {
            collect_segment(first, first_offset, previous, previous_offset, !diagonal);
        } else {
            insert_segment(line_segment_t(first, first_offset, previous, previous_offset, schedule, owner,
                                          colore_idx, !diagonal));
        }
    }
    if (collecting_segments && collected.size() > collected_from) {
        collected_runs.push_back(
            collected_run_t{collected_from, collected_similarity(owner, ids_hash), schedule, owner, wt});
        // Segments of one schedule have equal ends only when it calls at a stop twice; the first
        // of those is kept. Across schedules, order_collected_segments finds the equal ones.
        uint32 kept = collected_from;
        const sint32 width = (sint32)end_count.size() - 1;
        // Compares each segment with those kept so far and moves the survivors together. In a
        // schedule A, B, A, C the way from B to A equals that from A to B and is dropped, and its
        // count in end_count is taken back because collect_segment had added it.
        for (uint32 i = collected_from; i < collected.size() && repeated; i++) {
            const collected_segment_t& seg = collected[i];
            bool equal = false;
            for (uint32 j = collected_from; j < kept && !equal; j++)
                equal = collected[j].start == seg.start && collected[j].end == seg.end;
            if (equal) {
                if (seg.start.x >= 0 && seg.end.x < width) end_count[(size_t)seg.end.x + 1]--;
                continue;
            }
            if (kept != i) collected[kept] = seg;
            kept++;
        }
        if (repeated) collected.resize(kept);
    }
}

// Rebuilds the cache when the world's schedule counter differs from the one remembered. While a
// single convoy is being shown the cache is left alone. With the overlay off, the segments go and
// the counter is made stale, so switching it on again rebuilds; stop_cache is left for draw_stops.
void reliefkarte_t::update_schedule_cache() {
    const karte_t* welt = karte_t::world;
    if (!(mode & MAP_LINES)) {
        schedule_cache.clear();
        colore_idx = 0;
        last_schedule_counter = stale_schedule_counter();
        return;
    }
    if (current_cnv.is_bound() || !welt || last_schedule_counter == welt->get_schedule_counter()) return;
    last_schedule_counter = welt->get_schedule_counter();
    schedule_cache.clear();
    stop_cache.clear();
    clear_through();
    colore_idx = 0;
    similarity_owner.clear();
    similarity_hash.clear();
    similarity_shared.clear();
    any_similarity_shared = false;
    similarity_ids.clear();
    similarity_start.assign(1, 0);
    std::fill(similarity_table.begin(), similarity_table.end(), UINT32_MAX);

    // The whole network is collected first and ordered once: inserting each segment in place
    // moves the rest of the cache every time.
    collecting_segments = true;
    collected.clear();
    // The records keep their number but return to their initial state, so each stop gets a new
    // tile in this rebuild and no old stamp can match.
    collected_stops.assign(collected_stops.size(), collected_stop_t());
    collected_tile_keys.clear();
    if (memo_count > 0) std::fill(stop_memos.begin(), stop_memos.end(), 0);
    memo_count = 0;
    collected_runs.clear();
    collected_outside = false;
    end_count.assign((size_t)std::max<sint32>(0, welt->get_size().x) + 1, 0);
    collected_stamp = 0;
    vector_tpl<linehandle_t> lines;
    for (uint8 n = 0; n < 16; n++) {
        player_t* p = welt->get_player(n);
        if (!p || (player_showed_on_map != -1 && player_showed_on_map != n)) continue;
        lines.clear();
        p->jorlinemgmt.get_lines(0, &lines);
        for (linehandle_t line : lines) {
            if (!line.is_bound()) continue;
            if (transport_type_showed_on_map != 0 && line->get_linetype() != transport_type_showed_on_map)
                continue;
            if (!is_matching_freight_catg(line->get_goods_catg_index())) continue;
            // One convoy stands for the whole line: the first that is on the road is added and the
            // rest are skipped.
            for (convoihandle_t c : line->get_convoys()) {
                if (c.is_bound() && on_the_road(c.get_rep())) {
                    add_to_schedule_cache(c, false);
                    break;
                }
            }
        }
    }
    // Stays null if the number is out of range or that player does not exist.
    const player_t* chosen = player_showed_on_map >= 0 && player_showed_on_map < 16
                                 ? welt->get_player((uint8)player_showed_on_map)
                                 : nullptr;
    for (convoihandle_t c : welt->convoys()) {
        // Convoys with a line were represented in the loop over the lines; taking them again would
        // repeat their schedules.
        if (!c.is_bound() || c->get_line().is_bound()) continue;
        if (player_showed_on_map != -1 && c->get_owner() != chosen) continue;
        if (transport_type_showed_on_map != 0) {
            if (c->get_vehicle_count() == 0 || !c->get_vehikel(0)->get_desc()) continue;
            const waytype_t wt = c->get_vehikel(0)->get_desc()->get_waytype();
            if (jorline_t::waytype_to_linetype(wt) != transport_type_showed_on_map) continue;
        }
        if (on_the_road(c.get_rep()) && is_matching_freight_catg(c->get_goods_catg_index())) {
            add_to_schedule_cache(c, false);
        }
    }
    // Has to be reset before any later call for a single convoy, which would otherwise collect
    // segments that nobody orders.
    collecting_segments = false;
    key_collected_tiles();
    // The counts of the tiles collected; their links are chained when needed.
    for (halthandle_t h : stop_cache) {
        // Each stop in the cache was put there by memo_stop during this rebuild, so it has a
        // record and a tile. The counts must be copied before draw_stops asks schedules_through
        // for them.
        const collected_stop_t& stop = collected_stops[h.get_id()];
        through_tiles[stop.tile].count = stop.count;
    }
    order_collected_segments();
}

void reliefkarte_t::order_collected_segments() {
    // In insertion order within each ordering key, as inserting one by one leaves them, and
    // without a segment equal to an earlier one. Equal segments have equal ends and similarity;
    // those of one schedule were dropped while collecting, so only a similarity shared by
    // several schedules needs the table of the ends and similarities kept. The kept segments
    // are ordered by two stable counting passes (end.x, then start.x).
    const uint32 n = (uint32)collected.size();
    schedule_cache.clear();
    if (n == 0) return;
    // The search for equal segments costs time and memory, and with no shared similarity it could
    // find nothing.
    if (any_similarity_shared) {
        size_t size = 1024;
        while (size < 2 * (size_t)n) size *= 2;
        seen_ends.assign(size, 0);
        seen_similarity.assign(size, UINT32_MAX);
        const uint32 mask = (uint32)size - 1;
        uint32 kept = 0;
        for (size_t r = 0; r < collected_runs.size(); r++) {
            const uint32 similarity = collected_runs[r].similarity;
            const uint32 to = r + 1 < collected_runs.size() ? collected_runs[r + 1].first : n;
            for (uint32 i = collected_runs[r].first; i < to; i++) {
                // Taken as a copy because the kept segments are moved forward within the same
                // vector. kept is at most i, so no segment is overwritten before it has been read,
                // and the run limits still refer to the old positions.
                const collected_segment_t seg = collected[i];
                if (similarity_shared[similarity]) {
                    const uint64_t ends =
                        (uint64_t)(uint16)seg.start.x | (uint64_t)(uint16)seg.start.y << 16 |
                        (uint64_t)(uint16)seg.end.x << 32 | (uint64_t)(uint16)seg.end.y << 48;
                    const uint64_t h = (ends ^ similarity * 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
                    uint32 at = (uint32)(h >> 32) & mask;
                    bool equal = false;
                    for (; seen_similarity[at] != UINT32_MAX && !equal; at = (at + 1) & mask)
                        equal = seen_ends[at] == ends && seen_similarity[at] == similarity;
                    if (equal) {
                        if (seg.start.x >= 0 && (size_t)seg.end.x + 1 < end_count.size())
                            end_count[(size_t)seg.end.x + 1]--;
                        continue;
                    }
                    seen_ends[at] = ends;
                    seen_similarity[at] = similarity;
                }
                collected[kept++] = seg;
            }
        }
        collected.resize(kept);
    }

    // Counting passes over x from 0 to the world's width (the counts of end.x were taken while
    // collecting); a segment outside (none of a stop is) leaves the order to a stable sort.
    // The segments are ordered in their compact form and made whole on their way to the cache.
    if (collected_outside) {
        // With a segment outside the world, end_count is incomplete and cannot be used for
        // positions. The stable sort gives the same order by start.x, then end.x.
        std::stable_sort(collected.begin(), collected.end(),
                         [](const collected_segment_t& a, const collected_segment_t& b) {
                             return a.start.x < b.start.x || (a.start.x == b.start.x && a.end.x < b.end.x);
                         });
        for (const collected_segment_t& seg : collected) schedule_cache.append(collected_line(seg));
        return;
    }
    // Turns counts into first positions. In a world 3 wide, end.x values of 2, 0 and 2 leave the
    // counts 0, 1, 0, 2, which become 0, 1, 1, 3: x 0 starts at 0 and x 2 at 1. Each placement
    // then moves its position on by one.
    for (size_t k = 1; k < end_count.size(); k++) end_count[k] += end_count[k - 1];
    start_count.assign(end_count.size(), 0);
    ordered.resize(collected.size());
    for (const collected_segment_t& seg : collected) {
        ordered[end_count[(size_t)seg.end.x]++] = seg;
        start_count[(size_t)seg.start.x + 1]++;
    }
    for (size_t k = 1; k < start_count.size(); k++) start_count[k] += start_count[k - 1];
    // Writing the last slot first brings the cache to its full length, so the loop after it can
    // assign by index. That loop overwrites this slot with its proper segment.
    if (!collected.empty())
        schedule_cache.store_at((uint32)collected.size() - 1, collected_line(collected.back()));
    for (const collected_segment_t& seg : ordered)
        schedule_cache[start_count[(size_t)seg.start.x]++] = collected_line(seg);
}

// Darkens the map and draws the segments on it. It returns false without painting if the overlay
// is off or there is nothing to show, and draw bases the colour of town names and the factory
// label on that.
bool reliefkarte_t::draw_schedule_cache(scr_coord pos) {
    if (!(mode & MAP_LINES) || schedule_cache.empty() || !relief) return false;
    const karte_t* welt = karte_t::world;
    if (!welt) return false;
    const PIXVAL dark = color_idx_to_rgb(215);
    if (!isometric) {
        display_blend_wh_rgb((scr_coord_val)(pos.x + cur_off.x), (scr_coord_val)(pos.y + cur_off.y),
                             (scr_coord_val)relief->get_width(), (scr_coord_val)relief->get_height(), dark,
                             75);
    } else {
        // In the isometric view the map is a diamond, so it is darkened row by row; a rectangle
        // would also darken its surroundings. The first loop paints the growing upper and lower
        // corners together, and the second the rows of equal width between them. A world of 64 by
        // 64 at zoom 1 has n = 32 and t = 64, so the second loop is empty.
        const sint32 h = zoom_in * welt->get_size().y, w = zoom_in * welt->get_size().x;
        const sint32 top = (h - 1) / zoom_out, right = (w - 1) / zoom_out;
        const sint32 t = (h + w) / 2 / zoom_out;
        const sint32 n = std::min(h / 2 / zoom_out, w / 2 / zoom_out);
        auto row = [&](sint32 x, sint32 y, sint32 width) {
            display_blend_wh_rgb((scr_coord_val)(pos.x + x), (scr_coord_val)(pos.y + y), (scr_coord_val)width,
                                 1, dark, 75);
        };
        for (sint32 i = 0; i < n; i++) {
            row(top - 2 * i, i, 4 + 4 * i);
            row(right - 2 * i, t - 1 - i, 4 + 4 * i);
        }
        const bool from_top = top < right;
        for (sint32 r = n; r < t - n; r++) row(2 * (r - n), from_top ? r : t - 1 - r, 4 * n + 4);
    }

    const bool company_colours = event_get_last_control_shift() == 2 || current_cnv.is_bound();
    int multiplier = 1;
    koord last_start = koord::invalid, last_end = koord::invalid;
    scr_coord s, e;
    bool diagonal = false;
    for (const line_segment_t& seg : schedule_cache) {
        // Consecutive segments with the same ends reuse the screen points and the bend of the
        // first. Taking each one's own flag could make them cross instead of running side by side.
        if (seg.start != last_start || seg.end != last_end) {
            s = karte_to_screen(seg.start) + pos;
            e = karte_to_screen(seg.end) + pos;
            diagonal = seg.start_diagonal;
            last_start = seg.start;
            last_end = seg.end;
        }
        PIXVAL colour = color_idx_to_rgb(seg.colorcount);
        if (company_colours && seg.player) {
            colour = color_idx_to_rgb((PIXVAL)(seg.player->get_player_color1() + 1));
            // When two segments in a row have the same company colour, the offsets are dropped for
            // this and all later segments of the draw, so that they lie on top of each other.
            if (colour == last_company_colour) multiplier = 0;
            last_company_colour = colour;
        }
        line_segment_draw(seg.waytype, s, (uint8)(multiplier * seg.start_offset), e,
                          (uint8)(multiplier * seg.end_offset), diagonal, colour);
    }
    return true;
}
