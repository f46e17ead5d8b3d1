/*
 * Shared steps for placing factories: the parameter becomes an order, a layout is sought that fits
 * the square, and after the build the view, the cost and the supplier links are settled. fit uses
 * the order's desc without testing it, so a null desc from read_order must be caught between the
 * two calls. The parameter is read afresh for each order, so nothing is remembered between clicks.
 */
#include "jortool_factory_builder.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "bauer/fabrikbauer.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "display/viewport.h"
#include "jorfab.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"

namespace {
// A scripted call does not count as local even with WFL_LOCAL set, so it neither changes the
// cursor nor moves the view.
bool local(uint8 flags) {
    return (flags & tool_t::WFL_LOCAL) && !(flags & tool_t::WFL_SCRIPT);
}
// The factory name of a parameter: after the first ',' from character 2 on; "" without one.
const char* name_of(const char* param) {
    // For "1#120,mine" the search starts at "120" and the result is "mine", a pointer into param
    // itself.
    if (strlen(param) < 2) return "";
    const char* comma = strchr(param + 2, ',');
    return comma ? comma + 1 : "";
}
} // namespace

bool tool_factory_builder_t::init(player_t*) {
    const char* param = get_default_param();
    if (!local(flags) || !*param) return true;
    const factory_desc_t* desc = factory_builder_t::get_desc(name_of(param));
    if (!desc || !desc->get_building()) return false;
    const building_desc_t* building = desc->get_building();
    // Odd layouts take the turned footprint: digit 3 with two layouts gives 3 % 2 = 1, so the
    // cursor is turned. With '#' it stays unturned.
    const bool turned =
        param[1] >= '0' && param[1] <= '9' && ((param[1] - '0') % building->get_all_layouts()) & 1;
    cursor_area = building->get_size(turned ? 1 : 0);
    return true;
}

tool_factory_builder_t::order_t tool_factory_builder_t::read_order(koord k) const {
    const karte_t* welt = karte_t::world;
    const char* param = get_default_param();
    order_t order;
    if (!*param) {
        order.desc = factory_builder_t::get_random_consumer(false, (climate_bits)(1 << welt->get_climate(k)),
                                                            welt->get_timeline_year_month());
        return order;
    }
    order.desc = factory_builder_t::get_desc(name_of(param));
    order.ignore_climates = param[0] == '1';
    if (param[1] >= '0' && param[1] <= '9') order.layout = param[1] - '0';
    if (param[1] == 0) return order;
    // Clamped, so that an overlong number from another machine cannot overflow the shift.
    char* end = nullptr;
    sint64 production = strtol(param + 2, &end, 10);
    // No number, or a negative one, leaves the production to the builder.
    if (end == param + 2 || production < 0) production = -1;
    if (production > 1 << 24) production = 1 << 24;
    if (production >= 0) {
        const sint32 shift = 18 - (sint32)welt->get_ticks_per_world_month_shift();
        // With a month shift of 20, shift is -2 and 100 becomes 25; with 16 it is 2 and 100
        // becomes 400.
        production = shift > 0 ? production << shift : production >> -shift;
    }
    order.production = (sint32)(production > INT_MAX ? INT_MAX : production);
    return order;
}

int tool_factory_builder_t::fit(koord k, const order_t& order, uint32 random_range) {
    const karte_t* welt = karte_t::world;
    const building_desc_t* building = order.desc->get_building();
    if (!building || building->get_all_layouts() == 0) return -1;
    const int layouts = building->get_all_layouts();
    // A requested layout wraps round: 5 with four layouts becomes 1.
    int r = order.layout >= 0 ? order.layout % layouts : (int)jorrand(random_range);
    const climate_bits climates = order.ignore_climates
                                      ? ALL_CLIMATES
                                      : (climate_bits)(building->get_allowed_climate_bits() & ALL_CLIMATES);
    auto fits = [&](int layout) {
        const koord size = building->get_size(layout);
        // On water only the water test decides; climates is not used.
        if (order.desc->get_placement() == factory_desc_t::Water) return welt->is_water(k, size);
        return welt->square_is_free(k, size.x, size.y, nullptr, climates);
    };
    if (fits(r)) return r;
    const koord size = building->get_size();
    // Turning a square footprint gains nothing, and a layout set by the parameter must not be
    // swapped for another.
    if (size.x == size.y || layouts == 1 || order.layout >= 0) return -1;
    r = (r + 1) % layouts;
    return fits(r) ? r : -1;
}

void tool_factory_builder_t::finish(player_t* player, koord3d pos, int count) const {
    karte_t* welt = karte_t::world;
    if (local(flags)) {
        if (viewport_t* view = welt->get_viewport()) view->change_world_position(pos);
    }
    player_t::book_construction_costs(player, count * welt->get_settings().get_cst_multiply_found_industry(),
                                      pos.get_2d(), ignore_wt);
    if (welt->get_settings().is_crossconnect_factories()) {
        // Covers all factories, not just the new ones, since an older one may gain a new supplier.
        for (fabrik_t* fab : welt->get_fab_list()) fab->add_all_suppliers();
    }
}
