/*
 * Answers layout, cost and classification questions about a building kind from its stored values
 * and its tile children. A tile request passes through adjust_layout, is checked against the
 * dimensions of that layout and becomes one flat index into the children. Price and maintenance
 * are returned as stored unless they hold PRICE_MAGIC, in which case the settings supply a rate.
 * The checksum walks the same flat index layout by layout.
 */
#include "descriptor/building_desc.h"

#include "dataobj/settings.h"
#include "descriptor/skin_desc.h"
#include "jordebug.h"
#include "network/checksum.h"

// Folds the number by 4, then by 2, then to 0, each step working on the result of the one before.
// With 2 layouts, 6 becomes 2 and then 0. The last step needs a square footprint, since layout 1
// swaps width and depth.
int building_desc_t::adjust_layout(int layout) const {
    if (layout >= 4 && layout <= 7 && layouts <= 4) layout -= 4;
    if ((layout == 2 || layout == 3) && layouts <= 2) layout -= 2;
    if (layout == 1 && layouts < 2 && size.x == size.y) layout = 0;
    return layout;
}

const building_tile_desc_t* building_desc_t::get_tile(int layout, int x, int y) const {
    layout = adjust_layout(layout);
    // Taken after the adjustment, because odd layouts swap the sides.
    const koord dims = get_size(layout);
    if (layout < 0 || layout >= layouts || x < 0 || y < 0 || x >= dims.x || y >= dims.y) {
        dbg->fatal("building_tile_desc_t::get_tile()",
                   "invalid request for l=%d, x=%d, y=%d on building %s (l=%d, x=%d, y=%d)", layout, x, y,
                   get_name(), layouts, size.x, size.y);
    }
    // For size 2 x 3, layout 1 is 3 wide and 2 deep, so (2, 1) gives 2 + 3 * (1 + 2 * 1) = 11, the
    // last of 12 tiles when there are two layouts.
    return get_tile(uint32(x + dims.x * (y + dims.y * layout)));
}

const skin_desc_t* building_desc_t::get_cursor() const {
    if (!(flags & FLAG_HAS_CURSOR)) return nullptr;
    // The cursor follows the tiles, which start at child 2: 12 tiles fill children 2 to 13 and the
    // cursor is child 14.
    return find_child<skin_desc_t>(int(2 + get_tile_count()), obj_cursor);
}

sint64 building_desc_t::get_price(const settings_t& s) const {
    if (price != PRICE_MAGIC) return price;
    // Widened so that the products below are computed in 64 bits.
    const sint64 lvl = level;
    switch (type) {
    case headquarters:
        return -lvl * s.get_cst_multiply_headquarter();
    case dock:
    case flat_dock:
        return -lvl * s.get_cst_multiply_dock();
    case generic_extension:
        return -lvl * s.get_cst_multiply_post();
    case depot:
        // For depots and stops extra_data holds a way type; a depot's price ignores the level.
        switch (extra_data) {
        case road_wt:
            return -s.get_cst_depot_road();
        case track_wt:
        case monorail_wt:
        case maglev_wt:
        case tram_wt:
        case narrowgauge_wt:
            return -s.get_cst_depot_rail();
        case water_wt:
            return -s.get_cst_depot_ship();
        case air_wt:
            return -s.get_cst_depot_air();
        default:
            return 0;
        }
    case generic_stop:
        switch (extra_data) {
        case ignore_wt:
            return -lvl * s.get_cst_multiply_post();
        case road_wt:
            return -lvl * s.get_cst_multiply_roadstop();
        case track_wt:
        case monorail_wt:
        case maglev_wt:
        case tram_wt:
        case narrowgauge_wt:
            return -lvl * s.get_cst_multiply_station();
        case water_wt:
            return -lvl * s.get_cst_multiply_dock();
        case air_wt:
            return -lvl * s.get_cst_multiply_airterminal();
        default:
            return 0;
        }
    default:
        return -lvl * s.get_cst_multiply_remove_haus();
    }
}

sint64 building_desc_t::get_maintenance(const settings_t& s) const {
    if (maintenance != PRICE_MAGIC) return maintenance;
    return sint64(level) * s.get_maint_building();
}

waytype_t building_desc_t::get_finance_waytype() const {
    switch (type) {
    case dock:
    case flat_dock:
        return water_wt;
    case depot:
    case generic_stop:
    case generic_extension:
        return waytype_t(extra_data);
    default:
        return ignore_wt;
    }
}

uint16 building_desc_t::get_mail_level() const {
    if (type == city_com) return uint16(level * 2);
    // Integer division rounds down, so level 1 yields 0 here.
    if (type == city_ind) return uint16(level / 2);
    return level;
}

bool building_desc_t::is_connected_with_town() const {
    switch (type) {
    case monument:
    case townhall:
    case headquarters:
    case city_res:
    case city_com:
    case city_ind:
        return true;
    default:
        return false;
    }
}

// Feeds price and maintenance as stored, PRICE_MAGIC included, so the result does not depend on
// the settings.
void building_desc_t::calc_checksum(checksum_t* chk) const {
    obj_desc_timelined_t::calc_checksum(chk);
    chk->input(uint8(type));
    chk->input(animation_time);
    chk->input(extra_data);
    chk->input(size.x);
    chk->input(size.y);
    chk->input(flags);
    chk->input(level);
    chk->input(layouts);
    chk->input(enables);
    chk->input(distribution_weight);
    chk->input(uint8(allowed_climates));
    chk->input(maintenance);
    chk->input(price);
    chk->input(capacity);
    chk->input(allow_underground);
    for (int l = 0; l < layouts; l++) {
        const koord dims = get_size(l);
        for (int x = 0; x < dims.x; x++) {
            for (int y = 0; y < dims.y; y++) {
                // The index overload fits here: l is already a real layout, and a missing tile is
                // skipped.
                const building_tile_desc_t* tile = get_tile(uint32(x + dims.x * (y + dims.y * l)));
                if (tile && tile->has_image()) chk->input(sint16(l + x + y));
            }
        }
    }
}
