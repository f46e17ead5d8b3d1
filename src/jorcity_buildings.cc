// The city's building registry: the weighted list of its building tiles, the area that follows
// them, and the random city point drawn from them.
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/jorrandom.h"

namespace {

// Row-first position key of a building tile, compared unsigned.
uint32 position_key(const gebaeude_t* gb) {
    // Each coordinate is narrowed to 16 bits before widening, so a negative x cannot spill its
    // sign bits into the y half. Tile (3,2) gives 2 * 65536 + 3 = 131075.
    const koord3d p = gb->get_pos();
    return (uint32(uint16(p.y)) << 16) + uint32(uint16(p.x));
}

// Tiles x 100 / (w x h + 1), in 64 bits; w and h may be given negative.
sint64 density(uint32 tiles, sint64 w, sint64 h) {
    // w and h are corner differences, not tile counts, so both can be 0 and the + 1 keeps the
    // divisor from being zero. 12 tiles with w = 5 and h = 4 give 1200 / 21 = 57.
    return (sint64)tiles * 100 / (w * h + 1);
}

bool is_headquarters(const gebaeude_t* gb) {
    return gb->get_tile() && gb->get_tile()->get_desc()->is_type(building_desc_t::headquarters);
}

} // namespace

// Binary search for the first entry with a greater key; the list must already be sorted by
// position_key. Entries up to low have keys not above the new one, entries from high on have
// greater keys, and -1 and the count stand for the open ends. Inserting 8 into 5, 8, 8, 12 ends
// with high = 3, behind its equals.
void stadt_t::insert_ordered(gebaeude_t* gb, uint32 weight) {
    const uint32 key = position_key(gb);
    sint32 low = -1;
    sint32 high = sint32(buildings.get_count());
    while (high - low > 1) {
        const sint32 mid = (low + high) / 2;
        if (key < position_key(buildings[uint32(mid)]))
            high = mid;
        else
            low = mid;
    }
    buildings.insert_at(uint32(high), gb, weight);
}

// gb may be any tile of the building; the whole footprint is registered from it. With ordered set,
// lo and ur are not touched here.
void stadt_t::add_gebaeude_to_stadt(const gebaeude_t* gb, bool ordered) {
    karte_t* welt = karte_t::world;
    if (!gb || !gb->get_tile() || !welt) return;
    const building_tile_desc_t* tile = gb->get_tile();
    const building_desc_t* desc = tile->get_desc();
    const koord dims = desc->get_size(tile->get_layout());
    // A tile at (12,7) with offset (1,0) belongs to a building whose origin is (11,7).
    const koord origin = gb->get_pos().get_2d() - tile->get_offset();
    const uint32 weight = uint32(desc->get_level()) + 1;
    for (sint16 y = 0; y < dims.y; y++) {
        for (sint16 x = 0; x < dims.x; x++) {
            const koord k = origin + koord(x, y);
            const grund_t* gr = welt->lookup_kartenboden(k);
            if (!gr) {
                // A footprint reaching over the map edge (a damaged savegame) loses that tile only.
                dbg->warning("stadt_t::add_gebaeude_to_stadt()",
                             "tile (%i,%i) of %s lies off the map, skipped", k.x, k.y, desc->get_name());
                continue;
            }
            obj_t* o = gr->first_obj();
            gebaeude_t* add = o && o->get_typ() == obj_t::gebaeude ? static_cast<gebaeude_t*>(o) : nullptr;
            // The footprint may hold bare ground or another building, so only tiles of the same
            // building are entered.
            if (!add || !add->is_same_building(gb)) continue;
            if (ordered) {
                insert_ordered(add, weight);
            } else {
                buildings.append(add, weight);
            }
            add->set_stadt(this);
            if (add->get_tile()->get_desc()->is_type(building_desc_t::townhall)) has_townhall = true;
        }
    }
    // Two opposite corners are enough to widen a rectangle. A single tile has just one corner to
    // check.
    if (!ordered) {
        pruefe_grenzen(origin);
        if (dims != koord(1, 1)) pruefe_grenzen(origin + dims - koord(1, 1));
    }
}

// The entry has to leave the list before the area is rebuilt, because recalc_city_size reads the
// list.
void stadt_t::remove_gebaeude_from_stadt(gebaeude_t* gb) {
    buildings.remove(gb);
    gb->set_stadt(nullptr);
    recalc_city_size();
}

void stadt_t::update_gebaeude_from_stadt(gebaeude_t* gb) {
    if (!gb || !gb->get_tile()) return;
    // Appending again stores the weight of the current level, but moves the tile to the end of the
    // list.
    buildings.remove(gb);
    buildings.append(gb, uint32(gb->get_tile()->get_desc()->get_level()) + 1);
}

void stadt_t::clip_area() {
    if (lo.x < 0) lo.x = 0;
    if (lo.y < 0) lo.y = 0;
    if (const karte_t* welt = karte_t::world) {
        const koord last = welt->get_size() - koord(1, 1);
        if (ur.x > last.x) ur.x = last.x;
        if (ur.y > last.y) ur.y = last.y;
    }
}

void stadt_t::recalc_city_size() {
    // Starting from pos keeps the city's own position inside the area even when the list is empty.
    lo = ur = pos;
    for (const gebaeude_t* gb : buildings) {
        // Headquarters do not stretch the area, yet they still count in tiles below.
        if (is_headquarters(gb)) continue;
        const koord k = gb->get_pos().get_2d();
        if (k.x < lo.x) lo.x = k.x;
        if (k.y < lo.y) lo.y = k.y;
        if (k.x > ur.x) ur.x = k.x;
        if (k.y > ur.y) ur.y = k.y;
    }
    const uint32 tiles = buildings.get_count();
    // By this test the flag marks a small or densely built city, whose area gets a margin of 2. 30
    // tiles with differences of 9 and 9 give 3000 / 82 = 36, which sets it at a limit of 25.
    has_low_density =
        tiles < 10 || density(tiles, ur.x - lo.x, ur.y - lo.y) > (sint64)get_min_building_density();
    if (has_low_density) {
        lo -= koord(2, 2);
        ur += koord(2, 2);
    }
    clip_area();
}

void stadt_t::pruefe_grenzen(koord k) {
    const uint32 tiles = buildings.get_count();
    const sint64 limit = (sint64)get_min_building_density();
    auto widen = [this](koord a, koord b) {
        if (a.x < lo.x) lo.x = a.x;
        if (a.y < lo.y) lo.y = a.y;
        if (b.x > ur.x) ur.x = b.x;
        if (b.y > ur.y) ur.y = b.y;
    };
    if (has_low_density) {
        if (tiles >= 10) {
            // The density of the rectangle without its margin of 2 on every side.
            const sint64 w = ur.x - lo.x - 4, h = ur.y - lo.y - 4;
            // Taking off 4 can turn a narrow side negative, so absolute values are used to keep
            // the divisor at 1 or more.
            if (density(tiles, w < 0 ? -w : w, h < 0 ? -h : h) <= limit) {
                has_low_density = false;
                // Widening can never shrink the rectangle, so dropping the margin needs a full
                // rebuild from the list.
                recalc_city_size();
                return;
            }
        }
        widen(k - koord(2, 2), k + koord(2, 2));
    } else if (tiles < 10 || density(tiles, ur.x - lo.x, ur.y - lo.y) > limit) {
        has_low_density = true;
        lo -= koord(2, 2);
        ur += koord(2, 2);
        widen(k - koord(2, 2), k + koord(2, 2));
    } else {
        widen(k, k);
    }
    clip_area();
}

koord stadt_t::get_zufallspunkt() {
    if (buildings.empty()) return koord(0, 0);
    gebaeude_t* gb = pick_any_weighted(buildings);
    const koord k = gb->get_pos().get_2d();
    if (karte_t::world && karte_t::world->is_within_limits(k)) return k;
    dbg->error("stadt_t::get_zufallspunkt()", "illegal building in city list of %s: %p removing!", get_name(),
               (void*)gb);
    // The bad entry is dropped so that later draws cannot hit it again. There is no second draw in
    // this call.
    buildings.remove(gb);
    return koord(0, 0);
}
