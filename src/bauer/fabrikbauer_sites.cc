// The factory builder's occupancy map and site search.
#include "bauer/fabrikbauer.h"

#include <algorithm>

#include "bauer/factory_site_searcher.h"
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

// Keeps a bitmap of the tiles on or near factories and finds building sites with it.
// init_fab_map() rebuilds the bitmap from the factory list, and add_factory_to_fab_map() adds one
// factory's surroundings. find_random_construction_site() walks candidate tiles in a scattered
// order and has check_construction_site() judge each. The bitmap depends on the map's size and
// rotation, so it must be rebuilt when either changes.
std::vector<uint8> factory_builder_t::fab_map;
int factory_builder_t::fab_map_w = 0;
int factory_builder_t::fab_map_h = 0;
int factory_builder_t::DISTANCE = 40;

void factory_builder_t::new_world() {
    if (karte_t::world && karte_t::world->get_size_max() > 0) {
        init_fab_map(karte_t::world);
        return;
    }
    fab_map.clear();
    fab_map_w = fab_map_h = 0;
    DISTANCE = 40;
}

void factory_builder_t::init_fab_map(karte_t* welt) {
    const koord size = welt->get_size();
    // One bit per tile, with rows rounded up to whole bytes: 100 tiles take 13 bytes, and x = 20
    // is bit 4 of byte 2.
    fab_map_w = (size.x + 7) / 8;
    fab_map_h = size.y;
    // Clears old marks as well. Elsewhere bits are only set, so the mark of a removed factory
    // lasts until the next rebuild.
    fab_map.assign((size_t)fab_map_w * (size_t)std::max(fab_map_h, 0), 0);
    for (const fabrik_t* fab : welt->get_fab_list()) add_factory_to_fab_map(welt, fab);
    const settings_t& s = welt->get_settings();
    if (s.get_max_factory_spacing_percentage() != 0) {
        // A percentage takes precedence over the fixed distance: 25 percent of 256 tiles gives 64.
        DISTANCE = s.get_max_factory_spacing_percentage() * (int)welt->get_size_max() / 100;
    } else {
        DISTANCE = s.get_max_factory_spacing();
    }
}

// Marks the footprint and the minimum spacing around it. With spacing 6, a factory at x = 50 that
// is 2 wide marks 44 to 57.
void factory_builder_t::add_factory_to_fab_map(const karte_t* welt, const fabrik_t* fab) {
    const sint32 spacing = welt->get_settings().get_min_factory_spacing();
    const building_desc_t* building = fab->get_desc() ? fab->get_desc()->get_building() : nullptr;
    koord size = building ? building->get_size() : fab->get_size();
    if (fab->get_rotate() & 1) size = koord(size.y, size.x);
    const koord pos = fab->get_pos().get_2d();
    const koord map = welt->get_size();
    // The upper limits stop at the last index: the last row and column are never marked.
    const sint32 y_end = std::min<sint32>(map.y - 1, pos.y + size.y + spacing);
    const sint32 x_end = std::min<sint32>(map.x - 1, pos.x + size.x + spacing);
    for (sint32 y = std::max<sint32>(0, pos.y - spacing); y < y_end && y < fab_map_h; y++) {
        for (sint32 x = std::max<sint32>(0, pos.x - spacing); x < x_end && x < fab_map_w * 8; x++) {
            fab_map[(size_t)y * (size_t)fab_map_w + (size_t)(x / 8)] |= (uint8)(1 << (x % 8));
        }
    }
}

bool factory_builder_t::is_factory_at(sint16 x, sint16 y) {
    // Tiles outside the map count as unmarked, so callers have to test the map limits themselves.
    if (x < 0 || y < 0 || y >= fab_map_h || x / 8 >= fab_map_w) return false;
    return (fab_map[(size_t)y * (size_t)fab_map_w + (size_t)(x / 8)] >> (x % 8)) & 1;
}

bool factory_builder_t::check_construction_site(koord pos, koord size, factory_desc_t::site_t site,
                                                bool is_factory, climate_bits cl) {
    karte_t* welt = karte_t::world;
    if (!welt) return false;
    if (site == factory_desc_t::Water) {
        for (sint16 y = 0; y < size.y; y++) {
            for (sint16 x = 0; x < size.x; x++) {
                const grund_t* gr = welt->lookup_kartenboden(pos + koord(x, y));
                if (!gr || !gr->is_water() || gr->get_grund_hang() != slope_t::flat) return false;
            }
        }
        return true;
    }
    // Attractions and factories on plain land skip the site searcher and use the general test
    // below.
    if (is_factory && site != factory_desc_t::Land) {
        return factory_site_searcher_t(welt, site).is_area_ok(pos, size.x, size.y, cl);
    }
    return welt->is_within_limits(pos) && !is_factory_at(pos.x, pos.y) &&
           welt->square_is_free(pos, size.x, size.y, nullptr, cl);
}

koord3d factory_builder_t::find_random_construction_site(koord pos, int radius, koord size,
                                                         factory_desc_t::site_t site,
                                                         const building_desc_t* desc, bool ignore_climates,
                                                         uint32 max_iterations) {
    karte_t* welt = karte_t::world;
    if (!welt || !desc || size.x < 1 || size.y < 1) return koord3d::invalid;
    const bool is_factory = desc->is_factory();
    // Water sites are searched with three spare tiles on each side; the result is moved by (3,3)
    // to the real corner.
    if (site == factory_desc_t::Water) size = size + koord(6, 6);
    const climate_bits cl = ignore_climates ? ALL_CLIMATES : (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES);
    // The area must fit a random draw's range.
    radius = std::clamp(radius, 0, 32767);
    // With the radius clamped to 32767, diam is at most 65535 and its square still fits into 32
    // bits.
    const uint64 diam = 2 * (uint64)radius + 1;
    const uint64 area = diam * diam;
    // The walk is kept in 64 bits: a large radius overflows the 32-bit product.
    uint64 index = jorrand((uint32)area);
    const uint64 tries = std::min<uint64>(max_iterations, area / ((uint64)size.x * (uint64)size.y) + 1);
    for (uint64 i = 0; i < tries; i++) {
        const sint32 x = pos.x + (sint32)(index % diam) - radius;
        const sint32 y = pos.y + (sint32)(index / diam) - radius;
        const koord k((sint16)x, (sint16)y);
        // The comparison drops coordinates that do not fit into 16 bits and would wrap round to a
        // different tile.
        if (x == k.x && y == k.y && check_construction_site(k, size, site, is_factory, cl)) {
            const koord at = site == factory_desc_t::Water ? k + koord(3, 3) : k;
            if (site != factory_desc_t::Land && site != factory_desc_t::Water) {
                dbg->message("factory_builder_t::find_random_construction_site",
                             "Found spot for %d at %s / %d\n", (int)site, k.get_str(), (int)tries);
            }
            const grund_t* gr = welt->lookup_kartenboden(at);
            return gr ? gr->get_pos() : koord3d::invalid;
        }
        // Only the start is random; the rest follows from it. With radius 20, index 100 leads to
        // (100 * 42 + 37) % 1681 = 875, which moves the offset from (-2,-18) to (-6,1). Unless
        // diam is a multiple of 37, no tile comes up twice in a walk.
        index = (index * (2 * (uint64)radius + 2) + 37) % area;
    }
    if (site != factory_desc_t::Land && site != factory_desc_t::Water) {
        dbg->message("factory_builder_t::find_random_construction_site",
                     "No spot found for location %d of %s near %s / %d\n", (int)site, desc->get_name(),
                     pos.get_str(), (int)area);
    }
    return koord3d::invalid;
}
