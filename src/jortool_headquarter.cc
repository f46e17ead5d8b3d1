/*
 * Builds or upgrades a company's headquarters in a single call of work. next_level picks the
 * building for work, init and the tooltip alike, so all three agree on what comes next. work first
 * tries to swap the tiles of the standing headquarters in place; failing that it checks a new
 * site, removes the old building and builds there. Both paths end in the same steps: record level
 * and position, book the cost and post the news.
 */
#include "jortool_headquarter.h"

#include <cstdio>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jormesg.h"
#include "jortool_build_way.h"
#include "jortool_tooltip.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {

// The company's building on the surface of k, or null.
gebaeude_t* own_building(const karte_t* welt, koord k, const player_t* player) {
    // Only a building that has a tile is returned, so callers may use get_tile() without a check
    // of their own.
    const grund_t* gr = welt->lookup_kartenboden(k);
    auto* gb = gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
    return gb && gb->get_owner() == player && gb->get_tile() ? gb : nullptr;
}

} // namespace

const building_desc_t* tool_headquarter_t::next_level(const player_t* player) const {
    // A parameter that names no building, or one that is no headquarters, falls through to the
    // choice by level.
    if (const building_desc_t* named = hausbauer_t::get_desc(get_default_param())) {
        if (named->is_type(building_desc_t::headquarters)) return named;
    }
    const karte_t* welt = karte_t::world;
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    return hausbauer_t::get_headquarters(player ? player->get_headquarter_level() : 0, month);
}

const char* tool_headquarter_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    dbg->message("tool_headquarter()", "building headquarters at (%d,%d)", pos.x, pos.y);
    const building_desc_t* desc = player ? next_level(player) : nullptr;
    if (!desc) {
        dbg->message("tool_headquarter()", "Already at maximum level!");
        return "";
    }
    // Costs are negative amounts: a price of 1000 on 2 by 3 tiles gives -6000. The full price of
    // the new building is due for an upgrade too.
    const sint64 cost = -desc->get_price(welt->get_settings()) * desc->get_size().x * desc->get_size().y;
    if (!player->can_afford(cost)) return "Insufficient funds!";
    const koord k = pos.get_2d();
    grund_t* gr = welt->lookup_kartenboden(k);
    if (!gr) return "";

    const sint32 old_level = player->get_headquarter_level();
    const koord old_pos = player->get_headquarter_pos();
    // The recorded position is not taken on faith: if no headquarters of this company stands
    // there, standing stays null and neither the upgrade in place nor the removal below is tried.
    gebaeude_t* standing = old_pos != koord::invalid ? own_building(welt, old_pos, player) : nullptr;
    if (standing && !standing->get_tile()->get_desc()->is_type(building_desc_t::headquarters))
        standing = nullptr;
    const building_desc_t* old_desc = standing ? standing->get_tile()->get_desc() : nullptr;

    koord origin = koord::invalid;
    gebaeude_t* hq = nullptr;
    gebaeude_t* clicked = own_building(welt, k, player);
    // Any tile of the old headquarters may be clicked, not just its origin.
    if (old_desc && clicked && clicked->get_tile()->get_desc() == old_desc) {
        // Upgrade in place when footprint and tile pattern agree.
        const int old_layout = clicked->get_tile()->get_layout();
        // The new building may have fewer layouts than the old one: layout 3 becomes layout 1 when
        // there are only 2.
        const int layout = old_layout % desc->get_all_layouts();
        bool same = desc->get_size(layout) == old_desc->get_size(old_layout);
        const koord size = old_desc->get_size(old_layout);
        for (sint16 y = 0; same && y < size.y; y++) {
            for (sint16 x = 0; same && x < size.x; x++) {
                // A building may leave squares of its rectangle without a tile. Both must have the
                // same gaps, or the swap would need a tile that one of them lacks.
                same = (desc->get_tile(layout, x, y) != nullptr) ==
                       (old_desc->get_tile(old_layout, x, y) != nullptr);
            }
        }
        if (same) {
            // The tile's offset leads back to the corner: a click at (12,7) on the tile with
            // offset (1,0) gives origin (11,7).
            origin = k - clicked->get_tile()->get_offset();
            for (sint16 y = 0; y < size.y; y++) {
                for (sint16 x = 0; x < size.x; x++) {
                    gebaeude_t* part = own_building(welt, origin + koord(x, y), player);
                    // Gaps in the footprint hold no part of the old building and are passed over.
                    if (!part || part->get_tile()->get_desc() != old_desc) continue;
                    // Maintenance moves tile by tile, the old amount off before the swap and the
                    // new one on after it, each under its own building's finance way type.
                    player_t::add_maintenance(player, -old_desc->get_maintenance(welt->get_settings()),
                                              old_desc->get_finance_waytype());
                    part->set_tile(desc->get_tile(layout, x, y), true);
                    part->calc_image();
                    player_t::add_maintenance(player, desc->get_maintenance(welt->get_settings()),
                                              desc->get_finance_waytype());
                    // The first part swapped supplies the picture for the news message.
                    if (!hq) hq = part;
                }
            }
        }
    }
    // origin is still invalid when there is no old headquarters, the click was elsewhere, or the
    // footprints differ.
    if (origin == koord::invalid) {
        // The new site is checked while the old building still stands, so a refused move keeps
        // it; a site overlapping the old building is therefore refused.
        const koord size = desc->get_size();
        int layout = 0;
        // Old buildings allow every climate as 0xFFFE: only the low eight bits name climates, and
        // a wider value is no climate_bits value at all.
        const climate_bits climates = (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES);
        // Layout 0 is tried first, then the turned one if the building has several layouts and is
        // not square: a 2 by 3 building is tried as 2 by 3, then as 3 by 2.
        if (!welt->square_is_free(k, size.x, size.y, nullptr, climates)) {
            if (desc->get_all_layouts() > 1 && size.x != size.y &&
                welt->square_is_free(k, size.y, size.x, nullptr, climates)) {
                layout = 1;
            } else {
                return "No suitable ground!";
            }
        }
        if (standing) {
            hausbauer_t::remove(player, standing->get_first_tile());
            // Should the build still fail, the company keeps its level and recorded position.
            player->add_headquarter(old_level, old_pos);
        }
        hq = hausbauer_t::build(player, gr->get_pos(), layout, desc, nullptr);
        if (!hq) return "No suitable ground!";
        if (stadt_t* city = welt->find_nearest_city(k)) city->add_gebaeude_to_stadt(hq, false);
        origin = k;
    }
    // The level is one above the building's extra value: extra 0 makes level 1, from which point
    // the tooltip says "upgrade HQ".
    player->add_headquarter((sint32)desc->get_extra() + 1, origin);
    // Booking comes after the last possible refusal, so a failed attempt books no construction
    // cost here.
    player_t::book_construction_costs(player, cost, k, ignore_wt);
    if (message_t* news = welt->get_message()) {
        char buf[256];
        snprintf(buf, sizeof(buf), translator::translate("%s s\nheadquarter now\nat (%i,%i)."),
                 player->get_name(), k.x, k.y);
        news->add_message(buf, k, message_t::ai, (uint32)player->get_player_nr() | message_t::PLAYER_FLAG,
                          hq && hq->get_tile() ? hq->get_tile()->get_background(0, 0, 0) : IMG_EMPTY);
    }
    return nullptr;
}

bool tool_headquarter_t::init(player_t* player) {
    const building_desc_t* desc = next_level(player);
    if (!desc) return false;
    // Only a player choosing the tool on this machine gets a cursor as large as the building;
    // scripts and remote calls leave it alone.
    if ((flags & WFL_LOCAL) && !(flags & WFL_SCRIPT)) cursor_area = desc->get_size();
    return true;
}

const char* tool_headquarter_t::get_tooltip(const player_t* player) const {
    const building_desc_t* desc = next_level(player);
    const karte_t* welt = karte_t::world;
    if (!desc || !welt) return nullptr;
    const sint64 tiles = (sint64)desc->get_size().x * desc->get_size().y;
    const sint64 price = desc->get_price(welt->get_settings()) * tiles;
    const sint64 maintenance = (sint64)desc->get_level() * tiles * welt->get_settings().get_maint_building();
    const bool first = !player || player->get_headquarter_level() == 0;
    // The price shows as the amount it costs.
    return tooltip_with_price_maintenance(karte_t::world, first ? "build HQ" : "upgrade HQ", -price,
                                          maintenance);
}
