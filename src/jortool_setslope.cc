/*
 * Raises, lowers, reshapes or restores one square. A slope code is translated first; then
 * tool_set_slope_work picks the new height and slope, by special rules where a way or power line
 * ends, and tests water, clearance, neighbours, removal rights and money. Only after that is the
 * ground changed in place or exchanged for water or land. Images, grid height, map and climate
 * follow for a surface ground, and the cost is booked last. Slopes are numbers in base three, one
 * digit for the rise of each corner.
 */
#include "jortool_setslope.h"

#include "jortool_restoreslope.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "descriptor/ground_desc.h"
#include "descriptor/groundobj_desc.h"
#include "descriptor/way_desc.h"
#include "gui/reliefkarte.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "obj/groundobj.h"
#include "obj/leitung2.h"
#include "player/jorplay.h"
#include "jortool_tooltip.h"

namespace {

const char* const NOT_EMPTY = "Tile not empty.";
const char* const TOO_STEEP = "Maximum tile height difference reached.";

// Whether the ground lies under its square's water height w (a sloped one needs w a step higher).
bool under_water(const grund_t* gr, sint8 w) {
    // A flat ground level with the water already counts as under it.
    return w >= gr->get_hoehe() + (gr->get_grund_hang() != slope_t::flat ? 1 : 0);
}

// Whether every way and the power line of gr have images for double slopes.
bool double_capable(const grund_t* gr) {
    for (int i = 0; i < 2; i++) {
        const weg_t* w = gr->get_weg_nr(i);
        // A way without a descriptor counts as not capable, while a ground with neither way nor
        // line passes.
        if (w && (!w->get_desc() || !w->get_desc()->has_double_slopes())) return false;
    }
    const auto* line = static_cast<const leitung_t*>(gr->get_leitung());
    return !line || (line->get_desc() && line->get_desc()->has_double_slopes());
}

// The way slope of the grounds the clearance is measured against.
slope_t::type way_slope(const grund_t* gr) {
    return gr->get_weg_hang();
}

} // namespace

int tool_setslope_t::translate_code(int code) {
    // With double grounds the codes 0 to 80 are slopes already and pass unchanged, as do the three
    // special codes.
    if (ground_desc_t::double_grounds) {
        return (code >= 0 && code <= 80) || (code >= ALL_UP_SLOPE && code <= RESTORE_SLOPE) ? code : -1;
    }
    // Here the code is a bit mask of raised corners, and each bit becomes a power of three: 5 has
    // bits 0 and 2 and gives 1 + 9 = 10, and 15 gives 40.
    if (code >= 1 && code <= 15) {
        int slope = 0;
        for (int i = 0, weight = 1; i < 4; i++, weight *= 3) {
            if (code & (1 << i)) slope += weight;
        }
        return slope;
    }
    if (code == 16 || code == ALL_UP_SLOPE) return ALL_UP_SLOPE;
    if (code == 17 || code == ALL_DOWN_SLOPE) return ALL_DOWN_SLOPE;
    if (code == 18 || code == RESTORE_SLOPE) return RESTORE_SLOPE;
    return -1;
}

const char* tool_setslope_t::work(player_t* player, koord3d pos) {
    const char* param = get_default_param();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse a
    // good code.
    errno = 0;
    const long code = std::strtol(param, &end, 10);
    // The whole text must be a number: "12x" leaves end on the x and is refused, and an empty text
    // leaves it on param.
    if (end == param || *end || errno == ERANGE || code < 0 || code > 255) {
        dbg->warning("tool_setslope_t", "refused slope code '%s'", param);
        return "";
    }
    return tool_set_slope_work(player, pos, (int)code);
}

const char* tool_setslope_t::check_pos(player_t*, koord3d pos) {
    const grund_t* gr = karte_t::world->lookup(pos);
    if (!gr) return "";
    if (grund_t::underground_mode == grund_t::ugm_all && !gr->ist_tunnel())
        return "Terraforming not possible\nhere in underground view";
    return nullptr;
}

const char* tool_setslope_t::tool_set_slope_work(player_t* player, koord3d pos, int code) {
    karte_t* welt = karte_t::world;
    const int new_code = translate_code(code);
    if (new_code < 0) {
        dbg->warning("tool_setslope_t", "no slope for code %i", code);
        return "";
    }
    grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) return "";
    const koord k = pos.get_2d();
    planquadrat_t* plan = welt->access(k);
    // Starts as the square's own water height; lowering or restoring may replace it with the
    // height the square is to store.
    sint8 w = welt->get_water_hgt(k);
    const int limit = ground_desc_t::double_grounds ? 4 : 2;
    const sint8 old_h = gr->get_hoehe();
    const slope_t::type old_slope = gr->get_grund_hang();

    if (old_h < w && !gr->ist_tunnel()) return TOO_STEEP;
    if (new_code == RESTORE_SLOPE && gr->get_typ() != grund_t::boden && !gr->is_water())
        return "No suitable ground!";
    // A non-null answer from kann_alle_obj_entfernen is a refusal. Since a line together with a
    // way is turned away here, the code for way ends below meets one or the other.
    if (gr->get_grund_hang() != gr->get_weg_hang() || gr->is_halt() || gr->kann_alle_obj_entfernen(player) ||
        gr->find_building() || gr->get_depot() || gr->suche_obj(obj_t::label) || gr->hat_weg(air_wt) ||
        (gr->get_leitung() && gr->hat_wege()) || gr->ist_bruecke()) {
        return NOT_EMPTY;
    }
    // Both diagonal neighbours must be on the map: with x from 0 to 63, only 1 to 62 pass.
    if (!welt->is_within_limits(k + koord(1, 1)) || !welt->is_within_limits(k - koord(1, 1)))
        return "Zu nah am Kartenrand";

    sint8 new_h = old_h;
    int new_slope = new_code;
    // True once new_h and new_slope are final. A plain slope code is final at once and keeps the
    // height; the special codes are worked out below.
    bool resolved = new_code <= 80;
    // A way's end: the ramp is rebuilt so that the edge the way comes from keeps its height.
    if (gr->hat_wege() || gr->get_leitung()) {
        ribi_t::ribi dirs = ribi_t::none;
        for (int i = 0; i < 2; i++) {
            if (const weg_t* way = gr->get_weg_nr(i)) dirs = (ribi_t::ribi)(dirs | way->get_ribi_unmasked());
        }
        if (const auto* line = static_cast<const leitung_t*>(gr->get_leitung()))
            dirs = (ribi_t::ribi)(dirs | line->get_ribi());
        // Exactly one direction must be left: a through way, a junction or an unconnected piece is
        // refused.
        if (new_code == RESTORE_SLOPE || !ribi_t::is_single(dirs)) return NOT_EMPTY;
        // d points to the connected edge and r to the free one; up_r and up_d rise toward them.
        const ribi_t::ribi d = dirs, r = ribi_t::reverse_single(dirs);
        const int up_r = slope_type(r), up_d = slope_type(d);
        if (new_code <= 80) {
            if (ribi_type((slope_t::type)new_code) != r) return NOT_EMPTY;
        } else if (new_code == ALL_UP_SLOPE) {
            // Each step lifts the free edge by one. With the connected edge at 7: 2 * up_d at 5,
            // up_d at 6, flat at 7, up_r at 7, then 2 * up_r at 7.
            const int s = gr->get_weg_hang();
            resolved = true;
            if (s == slope_t::flat) {
                new_slope = up_r;
            } else if (s == up_r) {
                if (!double_capable(gr)) return NOT_EMPTY;
                new_slope = 2 * up_r;
            } else if (s == 2 * up_d) {
                new_h = (sint8)(old_h + 1);
                new_slope = up_d;
                if (welt->lookup(koord3d(k, new_h))) return NOT_EMPTY;
            } else if (s == up_d) {
                new_h = (sint8)(old_h + 1);
                new_slope = slope_t::flat;
            } else {
                return TOO_STEEP;
            }
        } else {
            // Lowering walks the same steps backwards: flat at 7 becomes up_d at 6, then 2 * up_d
            // at 5, and the connected edge stays at 7.
            const int s = old_slope;
            if (s == up_r || s == 2 * up_r) {
                // A surface ground that becomes flat at water height turns into water, so a ramp
                // standing there is not lowered under a way or line.
                if (old_h == w && !gr->ist_tunnel()) return NOT_EMPTY;
                // A single ramp stays unresolved: the general lowering below flattens it at the
                // same height and works out the water as well.
                if (s == 2 * up_r) {
                    new_slope = up_r;
                    resolved = true;
                }
            } else if (s == slope_t::flat) {
                new_h = (sint8)(old_h - 1);
                new_slope = up_d;
                if (welt->lookup(koord3d(k, new_h))) return NOT_EMPTY;
                resolved = true;
            } else if (s == up_d) {
                if (!double_capable(gr)) return NOT_EMPTY;
                new_h = (sint8)(old_h - 1);
                new_slope = 2 * up_d;
                if (welt->lookup(koord3d(k, new_h))) return NOT_EMPTY;
                resolved = true;
            } else {
                return TOO_STEEP;
            }
        }
    }

    bool store_water = false;
    if (!resolved && (new_code == ALL_DOWN_SLOPE || new_code == RESTORE_SLOPE)) {
        if (new_code == ALL_DOWN_SLOPE) {
            new_slope = slope_t::flat;
            // A slope is first levelled to its base and only a flat ground sinks: a slope at 5
            // becomes flat at 5, and the next use gives 4.
            new_h = old_slope == slope_t::flat ? (sint8)(old_h - 1) : old_h;
        } else {
            // The call also sets new_h, through the reference.
            new_slope = welt->recalc_natural_slope(k, new_h);
            dbg->message("natural_slope", "%i", new_slope);
        }
        // A dry square forgets its own water height and starts well under the groundwater, so that
        // only flooded neighbours can raise w.
        if (!under_water(gr, w)) w = (sint8)(welt->get_groundwater() - 4);
        sint8 lowest = old_h;
        for (const koord& d : koord::neighbours) {
            const grund_t* nb = welt->lookup_kartenboden(k + d);
            if (!nb) continue;
            const sint8 nw = welt->get_water_hgt(k + d);
            if (under_water(nb, nw)) w = std::max(w, nw);
            lowest = std::min(lowest, nb->get_hoehe());
        }
        // The ground may sink to the water height but not below it, and at that height no ground
        // around may lie lower. With w at 2 and a neighbour at 1, a new height of 2 is refused.
        if (new_h < w || (new_h == w && new_h > lowest)) return NOT_EMPTY;
        store_water = true;
    } else if (!resolved) {
        // Raising always ends flat one step up, so a slope at 5 and a flat ground at 5 both become
        // flat at 6.
        new_h = (sint8)(old_h + 1);
        new_slope = slope_t::flat;
    }

    const koord3d new_pos(k, new_h);
    if (new_h != old_h && welt->lookup(new_pos)) return NOT_EMPTY;
    // Room to the grounds above and below for what runs on them.
    const sint8 c = welt->get_settings().get_way_height_clearance();
    // Only the nearest ground found above is measured, against its lower side's new shape. Flat
    // ground at 8 over a flat one raised to 7 leaves 1, too little for a clearance of 2. With the
    // height unchanged this test and the one below both run, as the slope alone can take away
    // room.
    if (new_h >= old_h) {
        const int steps = c == 2 && (gr->hat_wege() || gr->get_leitung()) ? 3 : 2;
        for (int i = 1; i <= steps; i++) {
            if (const grund_t* above = welt->lookup(koord3d(k, (sint8)(old_h + i)))) {
                if (above->get_hoehe() - new_h +
                        slope_t::min_diff(way_slope(above), (slope_t::type)new_slope) <
                    c)
                    return NOT_EMPTY;
                break;
            }
        }
    }
    if (new_h <= old_h) {
        const int steps = c == 2 ? 3 : 2;
        for (int i = 1; i <= steps; i++) {
            if (const grund_t* below = welt->lookup(koord3d(k, (sint8)(old_h - i)))) {
                if (new_h - below->get_hoehe() +
                        slope_t::min_diff((slope_t::type)new_slope, way_slope(below)) <
                    c)
                    return NOT_EMPTY;
                break;
            }
        }
    }
    if (gr->get_typ() == grund_t::boden) {
        // A slope is measured one step above its base. With a limit of 2, a slope at 6 counts as 7
        // and is refused beside a ground at 4.
        const int top = new_h + (new_slope != slope_t::flat ? 1 : 0);
        for (const koord& d : koord::nsew) {
            const grund_t* nb = welt->lookup_kartenboden(k + d);
            if (nb && std::abs(nb->get_hoehe() - top) > limit) return TOO_STEEP;
        }
    }
    // Nothing would change, so nothing is charged and the empty text is returned.
    if (new_slope == old_slope && new_h == old_h) {
        welt->note_ground_height(old_h);
        return "";
    }
    if (gr->kann_alle_obj_entfernen(player)) return NOT_EMPTY;
    for (int i = 0; i < 2; i++) {
        // Despite its name, is_deletable gives a non-null result when the way may not be removed.
        if (weg_t* way = gr->get_weg_nr(i); way && way->is_deletable(player)) return NOT_EMPTY;
    }
    const sint64 cost = welt->get_settings().get_cst_set_slope();
    if (player && !player->can_afford(cost)) return "Insufficient funds!";

    // Read now, because gr may point to another ground after the change.
    const bool surface = gr->ist_karten_boden();
    // A flat surface at water height becomes water. Its objects are cleared before the ground is
    // exchanged.
    if (new_slope == slope_t::flat && new_h == w && !gr->is_water() && !gr->ist_tunnel()) {
        gr->obj_loesche_alle(player);
        // The new water ground takes the square's water height.
        welt->set_water_hgt(k, w);
        plan->kartenboden_setzen(new wasser_t(new_pos), false);
        // The square has a new ground, so the old pointer must not be used from here on.
        gr = plan->get_kartenboden();
    } else if (gr->is_water() && (new_h > w || new_slope != slope_t::flat)) {
        // Water becoming land is first levelled by the world's routine. This is the last step that
        // can refuse, and the cost is not yet booked.
        if (!welt->flatten_tile(player, k, w, false, true, false)) return NOT_EMPTY;
        gr = plan->get_kartenboden();
        gr->obj_loesche_alle(player);
        plan->kartenboden_setzen(new boden_t(new_pos, (slope_t::type)new_slope), false);
        gr = plan->get_kartenboden();
        // The square is dry now and gets the same low water height that the lowering code starts
        // from.
        welt->set_water_hgt(k, (sint8)(welt->get_groundwater() - 4));
    } else {
        gr->set_grund_hang((slope_t::type)new_slope);
        gr->set_pos(new_pos);
        gr->set_flag(grund_t::dirty);
        if (new_h != old_h) {
            // Objects hold their own position and must follow the ground to its new height.
            for (uint8 i = 0; i < gr->get_top(); i++) gr->obj_bei(i)->set_pos(new_pos);
        }
        if (new_slope != old_slope) {
            for (uint8 i = 0; i < gr->get_top(); i++) {
                if (obj_t* o = gr->obj_bei(i); o->get_typ() == obj_t::baum)
                    static_cast<baum_t*>(o)->recalc_off();
            }
        }
        // A ground that is not the surface is redrawn here, as the redraw of the surroundings
        // below covers surface grounds only.
        if (!surface) gr->calc_image();
        // w was worked out anew from the neighbours, so the square has to store it.
        if (store_water) welt->set_water_hgt(k, w);
    }

    if (auto* line = static_cast<leitung_t*>(gr->get_leitung())) {
        if (line->get_desc())
            player_t::add_maintenance(line->get_owner(), -line->get_desc()->get_maintenance(), powerline_wt);
        line->finish_rd();
    }
    if (surface) {
        // On a slope a ground object stays only if its descriptor has exactly 16 phases; one
        // without a descriptor goes too.
        if (new_slope != slope_t::flat) {
            if (auto* go = static_cast<groundobj_t*>(gr->suche_obj(obj_t::groundobj));
                go && (!go->get_desc() || go->get_desc()->get_phases() != 16)) {
                go->cleanup(player);
                delete go;
            }
        }
        // A canal ramp at water height is joined to the water at its foot. The slope rises toward
        // "toward", so the foot is the neighbour on the opposite side.
        if (new_h == w && gr->hat_weg(water_wt) && new_slope != slope_t::flat) {
            const ribi_t::ribi toward = ribi_type((slope_t::type)new_slope);
            const grund_t* nb = welt->lookup_kartenboden(k - koord(toward));
            if (nb && nb->is_water()) {
                gr->weg_erweitern(water_wt, ribi_t::backward(toward));
                gr->calc_image();
            }
        }
        for (sint16 dy = -1; dy <= 1; dy++) {
            for (sint16 dx = -1; dx <= 1; dx++) {
                if (grund_t* g = welt->lookup_kartenboden(k + koord(dx, dy))) g->calc_image();
            }
        }
        // The grid keeps the height of the northwest corner: a ground at 5 with that corner raised
        // by 1 stores 6. Water stores the lower of the old grid height and w, so 7 with w at 5
        // becomes 5.
        const sint8 nw_corner = gr->is_water()
                                    ? std::min(welt->lookup_hgt(k), w)
                                    : (sint8)(gr->get_hoehe() + slope_t::corner_nw(gr->get_grund_hang()));
        welt->set_grid_hgt(k, nw_corner);
        if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(k);
        welt->calc_climate(k, true);
    }
    // Reached only when the change stands, so refusals cost nothing.
    player_t::book_construction_costs(player, cost, k, ignore_wt);
    welt->note_ground_height(gr->get_hoehe());
    return nullptr;
}

const char* tool_setslope_t::get_tooltip(const player_t*) const {
    return tooltip_with_price("Built artifical slopes", karte_t::world->get_settings().get_cst_set_slope());
}

const char* tool_restoreslope_t::get_tooltip(const player_t*) const {
    // The price is the one of the slope tool, whose routine does the work and books it.
    return tooltip_with_price("Restore natural slope", karte_t::world->get_settings().get_cst_set_slope());
}
