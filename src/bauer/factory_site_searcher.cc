/*
 * Decides whether a rectangle of map squares can take a factory of one site kind. The inherited
 * test runs first; one pass over the rectangle and the ring around it then refuses occupied
 * squares and counts hits for the site's own condition. That count is compared with a minimum at
 * the end, so a bad square ends the pass early while a missing condition shows only in the result.
 */
#include "bauer/factory_site_searcher.h"

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorobj.h"
#include "jorworld.h"

#include <cstdio>

bool factory_site_searcher_t::is_area_ok(koord pos, sint16 w_, sint16 h_, climate_bits cl) const {
    if (!building_placefinder_t::is_area_ok(pos, w_, h_, cl)) return false;
    const settings_t& s = welt->get_settings();
    // A forest needs one tree per square plus w_ + h_ more: a 2x2 site needs 4 + 2 + 2 = 8.
    // Elsewhere a single hit is enough.
    const sint32 mincond = site == factory_desc_t::forest ? (sint32)w_ * h_ + w_ + h_ : 1;
    sint32 condmet = 0;
    for (sint16 y = -1; y <= h_; y++) {
        for (sint16 x = -1; x <= w_; x++) {
            const koord k = pos + koord(x, y);
            const grund_t* gr = welt->lookup_kartenboden(k);
            if (!gr || factory_builder_t::is_factory_at(k.x, k.y)) return false;
            if (x >= 0 && x < w_ && y >= 0 && y < h_) {
                // Under a power line, a bridge or an elevated way no factory goes.
                if (gr->get_leitung() || welt->access(k)->get_boden_in_hoehe((sint16)(gr->get_hoehe() + 1))) {
                    return false;
                }
                // Tested per square, not per tree, so the last square counted may carry condmet
                // beyond mincond.
                if (site == factory_desc_t::forest && condmet < mincond && !s.is_no_trees()) {
                    for (uint8 i = 0; i < gr->get_top(); i++) {
                        const obj_t* o = gr->obj_bei(i);
                        if (o && o->get_typ() == obj_t::baum) condmet++;
                    }
                }
            } else if ((x == -1 || x == w_) && (y == -1 || y == h_) && condmet < mincond) {
                switch (site) {
                case factory_desc_t::City:
                    if (gr->hat_weg(road_wt)) condmet++;
                    break;
                case factory_desc_t::river:
                    // With the river number at 0 no corner could ever show a river, so the first
                    // corner counts as a hit.
                    if (s.get_river_number() <= 0) {
                        condmet++;
                    } else if (const weg_t* way = gr->get_weg(water_wt)) {
                        if (way->get_desc() && way->get_desc()->get_styp() == type_river) {
                            condmet++;
                            printf("Found river near %s\n", pos.get_str());
                        }
                    }
                    break;
                case factory_desc_t::shore:
                    if (welt->get_climate(k) == water_climate) condmet++;
                    break;
                default:
                    break;
                }
            }
        }
    }
    if (site == factory_desc_t::forest && condmet > 2) {
        dbg->message("factory_site_searcher_t::is_area_ok()", "found %d at %s", (int)condmet, pos.get_str());
    }
    return condmet >= mincond;
}
