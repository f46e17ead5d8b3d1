/*
 * Changes the climate of a rectangle of squares, turning water into land or land into water where
 * the heights allow it. do_work checks the climate number, then decides for each square alone: an
 * unsuitable one is skipped and the rest go on. Each changed square has its transitions and map
 * pixel renewed at once, and the price is booked once at the end for the number changed.
 */
#include "jortool_climate.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "gui/reliefkarte.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jortool_land_marker.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "jortool_tooltip.h"
#include "descriptor/ground_desc.h"

namespace {
// The square's climate changed: transitions of it and its neighbours, and its map pixel.
void climate_changed(karte_t* welt, koord k) {
    // The neighbours are redone too, because their transitions depend on this square's climate;
    // those beyond the map edge are left out.
    welt->recalc_transitions(k);
    for (const koord& d : koord::neighbours) {
        if (welt->is_within_limits(k + d)) welt->recalc_transitions(k + d);
    }
    if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(k);
}
} // namespace

uint8 tool_set_climate_t::is_valid_pos(player_t* player, const koord3d&, const char*& error, const koord3d&) {
    error = nullptr;
    // The conditional binds more loosely than ||, so the whole expression before the question mark
    // chooses between 2 and 1.
    return !env_t::networkmode || (player && player->is_public_service()) ? 2 : 1;
}

void tool_set_climate_t::mark_tiles(player_t*, const koord3d& from, const koord3d& to) {
    cleanup(false);
    karte_t* welt = karte_t::world;
    for (sint16 x = std::min(from.x, to.x); x <= std::max(from.x, to.x); x++) {
        for (sint16 y = std::min(from.y, to.y); y <= std::max(from.y, to.y); y++) {
            if (grund_t* gr = welt->lookup_kartenboden(koord(x, y))) land_marker::mark(gr, marked);
        }
    }
}

const char* tool_set_climate_t::do_work(player_t* player, const koord3d& from, const koord3d& end) {
    karte_t* welt = karte_t::world;
    const char* param = get_default_param();
    char* tail = nullptr;
    errno = 0;
    const long c = std::strtol(param, &tail, 10);
    // The entire text must be one number from 0 to 7. The first test catches a text without
    // digits, the second trailing characters; a number too large for long is returned as its limit
    // and fails the range.
    if (tail == param || *tail || c < 0 || c > 7) {
        dbg->warning("tool_set_climate_t", "refused climate '%s'", param);
        return "";
    }
    const climate cl = (climate)c;
    // Without a second corner the rectangle is the single square from.
    const koord3d to = end == koord3d::invalid ? from : end;
    int count = 0;
    koord last = from.get_2d();
    for (sint16 x = std::min(from.x, to.x); x <= std::max(from.x, to.x); x++) {
        for (sint16 y = std::min(from.y, to.y); y <= std::max(from.y, to.y); y++) {
            const koord k(x, y);
            planquadrat_t* plan = welt->access(k);
            grund_t* gr = plan ? plan->get_kartenboden() : nullptr;
            if (!gr) continue;
            last = k;
            if (cl != water_climate) {
                if (gr->is_water()) {
                    const sint8 w = welt->get_water_hgt(k);
                    // Water becomes land only if the square's own height equals the water level
                    // and its three other corners are not below it. At level -2, a corner at -3
                    // would still be under water, so the square is skipped.
                    if (welt->lookup_hgt(k) != w || welt->lookup_hgt(k + koord(0, 1)) < w ||
                        welt->lookup_hgt(k + koord(1, 1)) < w || welt->lookup_hgt(k + koord(1, 0)) < w ||
                        !welt->is_plan_height_changeable(x, y)) {
                        continue;
                    }
                    gr->obj_loesche_alle(player);
                    // The level drops to one below the ground, and correct_water must follow to
                    // bring the square in line with it.
                    welt->set_water_hgt(k, (sint8)(w - 1));
                    plan->correct_water();
                }
                plan->set_climate(cl);
                climate_changed(welt, k);
                count++;
                continue;
            }
            if (gr->is_water() || gr->get_grund_hang() != slope_t::flat ||
                !welt->is_plan_height_changeable(x, y))
                continue;
            // A neighbour lower than this square rules it out, as the new water would stand above
            // that neighbour. Missing neighbours at the map edge do not count.
            bool hollow = true;
            for (const koord& d : koord::neighbours) {
                const grund_t* nb = welt->lookup_kartenboden(k + d);
                if (nb && nb->get_hoehe() < gr->get_hoehe()) hollow = false;
            }
            if (!hollow) continue;
            gr->obj_loesche_alle(player);
            welt->set_water_hgt(k, gr->get_hoehe());
            plan->correct_water();
            plan->set_climate(water_climate);
            climate_changed(welt, k);
            count++;
        }
    }
    // Skipped squares cost nothing: three changed out of ten are charged as three.
    if (count > 0) {
        player_t::book_construction_costs(player, count * welt->get_settings().get_cst_alter_climate(), last,
                                          ignore_wt);
    }
    return nullptr;
}

const char* tool_set_climate_t::get_tooltip(const player_t*) const {
    // An unreadable or out-of-range parameter shows climate 0 here, while do_work refuses it.
    const int c = std::atoi(get_default_param());
    return tool_tooltip::format_with_price(
        "Set tile climate", ground_desc_t::get_climate_name_from_bit((uint8)(c >= 0 && c < 8 ? c : 0)),
        karte_t::world->get_settings().get_cst_alter_climate());
}
