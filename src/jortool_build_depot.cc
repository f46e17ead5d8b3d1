/*
 * Places a depot on the end of a way or on open water, charges the company and may then hand the
 * player the query tool. The tool keeps no depot of its own: get_desc looks the parameter up again
 * on each call, so icon, tooltip, cursor and work follow the parameter. For a click, work chooses
 * from the depot's extra data which way type to search for, and tool_depot_aux checks the tile,
 * builds and books the cost.
 */
#include "jortool_build_depot.h"

#include <cstdio>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jortool_build_way.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {
const char* const CANNOT_BUILD = "Cannot built depot here!";
// The tooltip is returned as a pointer into this buffer, so the text holds only until the next
// get_tooltip call overwrites it.
char tool_text[1024];
} // namespace

const building_desc_t* tool_build_depot_t::get_desc() const {
    const building_tile_desc_t* tile = hausbauer_t::find_tile(get_default_param(), 0);
    const building_desc_t* desc = tile ? tile->get_desc() : nullptr;
    // A name that belongs to a building of another type counts as unknown, so callers may read
    // get_extra as a way type.
    return desc && desc->is_type(building_desc_t::depot) ? desc : nullptr;
}

waytype_t tool_build_depot_t::get_waytype() const {
    const building_desc_t* desc = get_desc();
    return desc ? (waytype_t)desc->get_extra() : invalid_wt;
}

image_id tool_build_depot_t::get_icon(player_t* player) const {
    const building_desc_t* desc = get_desc();
    if (!player || player->is_public_service() || !desc) return IMG_EMPTY;
    const karte_t* welt = karte_t::world;
    if (welt && welt->get_settings().get_use_timeline()) {
        const uint16 month = (uint16)welt->get_timeline_year_month();
        // Month 0 skips the availability test, and the icon then shows whatever the depot's years
        // are.
        if (month != 0 && !desc->is_available(month)) return IMG_EMPTY;
    }
    const skin_desc_t* skin = desc->get_cursor();
    // Image 0 of the skin is the cursor that init takes and image 1 is the icon, so a skin with a
    // single image gives a cursor but no icon.
    return skin && skin->get_count() >= 2 ? skin->get_image_id(1) : IMG_EMPTY;
}

const char* tool_build_depot_t::get_tooltip(const player_t*) const {
    const building_desc_t* desc = get_desc();
    if (!desc) return nullptr;
    const char* key = nullptr;
    switch (desc->get_extra()) {
    case road_wt:
        key = "Build road depot";
        break;
    case track_wt:
        key = "Build train depot";
        break;
    case water_wt:
        key = "Build ship depot";
        break;
    case monorail_wt:
        key = "Build monorail depot";
        break;
    case maglev_wt:
        key = "Build maglev depot";
        break;
    case tram_wt:
        key = "Build tram depot";
        break;
    case narrowgauge_wt:
        key = "Build narrowgauge depot";
        break;
    case air_wt:
        key = "Build air depot";
        break;
    default:
        return nullptr;
    }
    const karte_t* welt = karte_t::world;
    const settings_t& s = welt->get_settings();
    char price[64];
    char maint[64];
    // Amounts are kept in hundredths: a price of 250000 is formatted as 2500.
    money_to_string(price, (double)desc->get_price(s) / 100.0);
    money_to_string(maint, (double)welt->scale_with_month_length(desc->get_maintenance(s)) / 100.0);
    snprintf(tool_text, sizeof(tool_text), "%s, %s (%s)", translator::translate(key), price, maint);
    return tool_text;
}

bool tool_build_depot_t::init(player_t* player) {
    const building_desc_t* desc = get_desc();
    if (!desc || (player && player->is_public_service())) return false;
    const skin_desc_t* skin = desc->get_cursor();
    cursor = skin && skin->get_count() > 0 ? skin->get_image_id(0) : IMG_EMPTY;
    return true;
}

const char* tool_build_depot_t::work(player_t* player, koord3d pos) {
    if (player && player->is_public_service()) return nullptr;
    const building_desc_t* desc = get_desc();
    if (!desc) return "Unknown depot object";
    switch (desc->get_extra()) {
    case road_wt:
    case track_wt:
    case water_wt:
    case maglev_wt:
    case narrowgauge_wt:
    case air_wt:
        return tool_depot_aux(player, pos, desc, (waytype_t)desc->get_extra());
    case tram_wt:
        // Trams run on ways stored as track_wt, so the tile is searched with that type while the
        // depot keeps tram_wt in its extra data.
        return tool_depot_aux(player, pos, desc, track_wt);
    case monorail_wt: {
        // A refused depot returns here, before the foundation step, so the land below stays
        // untouched.
        if (const char* msg = tool_depot_aux(player, pos, desc, monorail_wt)) return msg;
        // An elevated depot stands on a foundation building on plain land.
        karte_t* welt = karte_t::world;
        const building_desc_t* foundation = hausbauer_t::elevated_foundation_desc;
        const grund_t* surface = welt->lookup_kartenboden(pos.get_2d());
        // With the surface at height 3 this holds for a click at height 4 above natural ground; a
        // depot at surface level gets no foundation.
        if (foundation && surface && pos.z == surface->get_hoehe() + 1 && surface->ist_natur()) {
            hausbauer_t::build(player, surface->get_pos(), 0, foundation, nullptr);
        }
        return nullptr;
    }
    default:
        dbg->warning("tool_build_depot()", "called with unknown desc %s", desc->get_name());
        return "Unknown depot object";
    }
}

const char* tool_build_depot_t::tool_depot_aux(player_t* player, koord3d pos, const building_desc_t* desc,
                                               waytype_t wt) {
    karte_t* welt = karte_t::world;
    if (!welt || !welt->is_within_limits(pos.get_2d())) return "";
    grund_t* gr = nullptr;
    if (wt == water_wt) {
        gr = welt->lookup_kartenboden(pos.get_2d());
        // Clearing the pointer on dry ground lets the way search below still look for a water way
        // at this position.
        if (gr && !gr->is_water()) gr = nullptr;
    }
    if (!gr) gr = tool_intern_koord_to_weg_grund(player, welt, pos, wt);
    if (!gr) return CANNOT_BUILD;
    if (gr->has_two_ways()) return CANNOT_BUILD;
    if (desc->get_extra() == air_wt) {
        const weg_t* air = gr->get_weg(air_wt);
        // An air way whose style is not 0 takes no depot, even at a dead end.
        if (air && air->get_desc() && air->get_desc()->get_styp() != 0) return CANNOT_BUILD;
    }
    if (const char* msg = gr->kann_alle_obj_entfernen(player)) return msg;
    if (gr->is_halt() || gr->get_depot()) return CANNOT_BUILD;
    // Open water has no way to read a direction from, so a fixed south is used; it passes the dead
    // end test and leads to layout 0.
    const ribi_t::ribi d = gr->is_water() ? (ribi_t::ribi)ribi_t::south : gr->get_weg_ribi_unmasked(wt);
    if (!ribi_t::is_single(d) || gr->get_weg_hang() != slope_t::flat) return CANNOT_BUILD;
    // The layout follows the one direction of the way: south 0, east 1, north 2, west 3. The
    // is_single test above leaves no other value.
    int layout = 0;
    switch (d) {
    case ribi_t::east:
        layout = 1;
        break;
    case ribi_t::north:
        layout = 2;
        break;
    case ribi_t::west:
        layout = 3;
        break;
    default:
        layout = 0;
        break;
    }
    hausbauer_t::build_station_extension_depot(player, gr->get_pos(), layout, desc, nullptr);
    // The price is positive and is booked negated as an expense, only once all refusals are
    // behind.
    player_t::book_construction_costs(player, -desc->get_price(welt->get_settings()), pos.get_2d(),
                                      desc->get_finance_waytype());
    // The query tool is the first general tool once the menu made the table.
    tool_t* query = tool_t::general_tool.get_count() > 0 ? tool_t::general_tool[TOOL_QUERY] : nullptr;
    // Only a click made here by the active player changes the tool, so scripts and other players'
    // commands leave the selection alone. The id test guards against a table slot that holds
    // another tool.
    if ((flags & WFL_LOCAL) && !(flags & WFL_SCRIPT) && player == welt->get_active_player() && query &&
        query->get_id() == (int(TOOL_QUERY) | GENERAL_TOOL)) {
        welt->set_tool(query, player);
    }
    return nullptr;
}
