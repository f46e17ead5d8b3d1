/*
 * Narrows the base class's free-land test by what surrounds the rectangle and, with big_city set,
 * by the distance to the nearest sight or city. One pass covers the area and its ring: the ring
 * has to supply a road, the inside has to be clear overhead. The world's lists are walked last,
 * for areas that passed all tile checks. Sizes come from the parameters, not from the members w
 * and h, so a turned candidate is measured as it lies.
 */
#include "finder/building_place_with_road_finder.h"

#include <cstdlib>

#include "boden/grund.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "jorcity.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "tpl/weighted_vector_tpl.h"

namespace {

// The building standing on gr (after its ways), or null.
const gebaeude_t* building_on(const grund_t* gr) {
    const obj_t* o = gr->first_obj();
    return o && o->get_typ() == obj_t::gebaeude ? static_cast<const gebaeude_t*>(o) : nullptr;
}

bool is_special(const gebaeude_t* gb) {
    // Without a tile there is no descriptor to ask, so the building counts as ordinary.
    if (!gb->get_tile()) return false;
    switch (gb->get_tile()->get_desc()->get_type()) {
    case building_desc_t::attraction_city:
    case building_desc_t::attraction_land:
    case building_desc_t::monument:
    case building_desc_t::factory:
    case building_desc_t::townhall:
    case building_desc_t::others:
    case building_desc_t::headquarters:
        return true;
    default:
        return false;
    }
}

sint32 manhattan(koord a, koord b) {
    return std::abs((sint32)a.x - b.x) + std::abs((sint32)a.y - b.y);
}

} // namespace

bool building_place_with_road_finder::is_area_ok(koord pos, sint16 w_, sint16 h_, climate_bits cl) const {
    if (!building_placefinder_t::is_area_ok(pos, w_, h_, cl)) return false;
    bool road = false;
    for (sint16 y = -1; y <= h_; y++) {
        for (sint16 x = -1; x <= w_; x++) {
            const koord k = pos + koord(x, y);
            const grund_t* gr = welt->lookup_kartenboden(k);
            // This covers the ring too, so an accepted area keeps at least one tile from the map
            // edge.
            if (!gr) return false;
            const bool ring = x < 0 || y < 0 || x >= w_ || y >= h_;
            if (ring) {
                if (big_city) {
                    const gebaeude_t* gb = building_on(gr);
                    if (gb && is_special(gb)) return false;
                }
                // The ring includes its four diagonal corners: a road touching just one of them is
                // enough.
                if (gr->hat_weg(road_wt)) road = true;
            } else {
                if (gr->get_leitung()) return false;
                const planquadrat_t* plan = welt->access(k);
                if (plan && plan->get_boden_in_hoehe((sint8)(gr->get_hoehe() + 1))) return false;
            }
        }
    }
    if (!road) return false;
    if (!big_city) return true;
    // The nearest attraction and the nearest town centre, from the largest distance on.
    sint32 dist = (sint32)welt->get_size().x * welt->get_size().y;
    for (const gebaeude_t* a : welt->get_attractions()) {
        const sint32 d = manhattan(a->get_pos().get_2d(), pos);
        if (d < dist) dist = d;
    }
    for (const stadt_t* c : welt->get_cities()) {
        const sint32 d = manhattan(c->get_pos(), pos);
        if (d < dist) dist = d;
    }
    // For a 3 × 2 area and a setting of 4 the limit is 9: a sight 9 steps from pos passes, one at
    // 8 rejects.
    return dist >= (sint32)w_ + h_ + welt->get_settings().get_special_building_distance();
}
