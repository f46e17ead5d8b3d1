/*
 * Places houses and attractions, one per click or one for each tile of a rectangle. The parameter
 * steers it: character 0 set to '1' lifts the climate limits, character 1 chooses the layout, and
 * the building's name follows. do_work turns clicks into calls of place, which picks building and
 * layout, tests the ground, builds and books the cost. The one_click flag separates the two ways
 * of working and is set back to true once a rectangle is done.
 */
#include "jortool_build_house.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "jorcity.h"
#include "jortool_land_marker.h"
#include "jortool_tooltip.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"

namespace {
bool local(uint8 flags) {
    return (flags & tool_t::WFL_LOCAL) && !(flags & tool_t::WFL_SCRIPT);
}
bool is_attraction(const building_desc_t* desc) {
    return desc->is_type(building_desc_t::attraction_city) || desc->is_type(building_desc_t::attraction_land);
}
// The building a parameter names (from character 2 on), or null.
const building_desc_t* named(const char* param) {
    // The two leading characters are options, so a parameter of up to two characters names no
    // building.
    return strlen(param) > 2 ? hausbauer_t::get_desc(param + 2) : nullptr;
}
} // namespace

const char* tool_build_house_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Built random attraction");
}

bool tool_build_house_t::init(player_t* player) {
    const char* param = get_default_param();
    if (local(flags)) {
        if (const building_desc_t* desc = named(param)) {
            // An odd layout lies turned by a quarter, so the cursor swaps its sides. Digit 5 with
            // 4 layouts gives layout 1, which is odd, and a 2 by 3 building then shows a 3 by 2
            // cursor.
            const bool turned = param[1] >= '0' && param[1] <= '9' &&
                                ((param[1] - '0') % std::max<int>(1, desc->get_all_layouts())) & 1;
            cursor_area = desc->get_size(turned ? 1 : 0);
        }
    }
    one_click = true;
    return two_click_kartenboden_tool_t::init(player);
}

void tool_build_house_t::rdwr_custom_data(memory_rw_t* packet) {
    two_click_kartenboden_tool_t::rdwr_custom_data(packet);
    // When saving, this is the real length; when loading, rdwr_long overwrites it with the number
    // of names that follow.
    uint32 count = buildings.get_count();
    packet->rdwr_long(count);
    if (packet->is_saving()) {
        for (const building_desc_t* desc : buildings) {
            // Names are sent instead of pointers, which mean nothing on another machine.
            std::string name = desc->get_name();
            packet->rdwr_str(name);
        }
        return;
    }
    buildings.clear();
    // A count from another machine is trusted no further than the buildings there are.
    if (count > hausbauer_t::get_desc_count()) return;
    for (uint32 i = 0; i < count && !packet->is_overflow(); i++) {
        std::string name;
        packet->rdwr_str(name);
        if (const building_tile_desc_t* tile = hausbauer_t::find_tile(name.c_str(), 0)) {
            buildings.append(tile->get_desc());
        }
    }
    // Fewer bytes than names: nothing of the list is kept.
    if (packet->is_overflow()) buildings.clear();
}

void tool_build_house_t::mark_tiles(player_t*, const koord3d& from, const koord3d& to) {
    // The markers of the previous drag position go first, or a shrinking rectangle would leave
    // some behind.
    cleanup(false);
    karte_t* welt = karte_t::world;
    for (sint16 y = std::min(from.y, to.y); y <= std::max(from.y, to.y); y++) {
        for (sint16 x = std::min(from.x, to.x); x <= std::max(from.x, to.x); x++) {
            if (grund_t* gr = welt->lookup_kartenboden(koord(x, y))) land_marker::mark(gr, marked);
        }
    }
}

const char* tool_build_house_t::do_work(player_t* player, const koord3d& from, const koord3d& to) {
    karte_t* welt = karte_t::world;
    if (to == koord3d::invalid) {
        if (flags & WFL_CTRL) {
            // Ctrl on the first click starts a rectangle.
            init(player);
            // This must come after init, which sets one_click to true.
            one_click = false;
            start_at(from);
            return nullptr;
        }
        one_click = true;
        return welt->lookup_kartenboden(from.get_2d()) ? place(player, from) : nullptr;
    }
    one_click = true;
    const char* result = nullptr;
    // Each tile may draw random numbers in place, so the loop order decides which draw falls to
    // which tile and has to be the same on all machines.
    for (sint16 x = std::min(from.x, to.x); x <= std::max(from.x, to.x); x++) {
        for (sint16 y = std::min(from.y, to.y); y <= std::max(from.y, to.y); y++) {
            const grund_t* gr = welt->lookup_kartenboden(koord(x, y));
            if (!gr) continue;
            const char* err = place(player, gr->get_pos());
            // A failed tile does not stop the rest. The first message with text is kept, and an
            // empty one gives way to a later one.
            if (err && (!result || !*result)) result = err;
        }
    }
    return result;
}

const char* tool_build_house_t::place(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const koord k = pos.get_2d();
    const grund_t* gr = welt->lookup_kartenboden(k);
    if (!gr) return "";
    const char* param = get_default_param();
    const bool has_param = *param != 0;
    const building_desc_t* desc = nullptr;
    if (has_param) {
        // The list counts only together with a parameter; without one, a random land attraction
        // that suits month and climate is taken.
        desc = buildings.empty() ? named(param) : buildings[jorrand(buildings.get_count())];
    } else if (const auto* list = hausbauer_t::get_list(building_desc_t::attraction_land)) {
        desc =
            hausbauer_t::get_random_desc(*list, welt->get_timeline_year_month(), false, welt->get_climate(k));
    }
    // A building without layouts must stop here, since the layout count is a divisor below.
    if (!desc || desc->get_all_layouts() == 0) return "";
    const int layouts = desc->get_all_layouts();
    // A parameter too short for a mode gets '#', which falls through to the random layout.
    const char mode = has_param && strlen(param) > 1 ? param[1] : '#';
    const bool fixed = mode >= '0' && mode <= '9';
    int f;
    if (fixed) {
        // Digits beyond the layouts wrap round: 7 with 4 layouts gives 3.
        f = (mode - '0') % layouts;
    } else if (mode == 'A' && !is_attraction(desc)) {
        f = stadt_t::orient_city_building(k, desc, desc->get_size());
        if (f < 0) return "No suitable ground!";
    } else {
        f = (int)jorrand((uint32)layouts);
    }
    const climate_bits climates = has_param && param[0] == '1'
                                      ? ALL_CLIMATES
                                      : (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES);
    koord size = desc->get_size(f);
    if (!welt->square_is_free(k, size.x, size.y, nullptr, climates)) {
        // A second try helps only if turning changes the footprint. A square building, a sole
        // layout or a layout fixed by the parameter is refused at once.
        if (size.x == size.y || layouts == 1 || fixed) return "No suitable ground!";
        // The next layout is the quarter turn: layout 3 of 4 becomes 0, and a 2 by 3 footprint
        // becomes 3 by 2.
        f = (f + 1) % layouts;
        size = desc->get_size(f);
        if (!welt->square_is_free(k, size.x, size.y, nullptr, climates)) return "No suitable ground!";
    }
    // City buildings are built without an owner, all others for the public player.
    player_t* owner = desc->is_city_building() ? nullptr : welt->get_public_player();
    gebaeude_t* gb = hausbauer_t::build(owner, gr->get_pos(), f, desc, nullptr);
    if (!gb) return "No suitable ground!";
    if (!is_attraction(desc)) {
        // Houses join the nearest city; on a map without cities the building simply stands alone.
        if (stadt_t* city = welt->find_nearest_city(k)) city->add_gebaeude_to_stadt(gb, false);
    }
    // The price counts per tile, so a 2 by 3 building costs six times its price.
    player_t::book_construction_costs(player, -desc->get_price(welt->get_settings()) * size.x * size.y, k,
                                      desc->get_finance_waytype());
    return nullptr;
}
