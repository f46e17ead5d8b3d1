/*
 * Judges one tile at a time for the base class's area scan, with separate rules for the road side
 * and the building part. The road side is found from dir and the search size in w and h.
 */
#include "finder/townhall_placefinder.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "jorworld.h"

bool townhall_placefinder_t::is_tile_ok(koord pos, koord d, climate_bits cl) const {
    const grund_t* gr = welt->lookup_kartenboden(pos + d);
    if (!gr || gr->get_grund_hang() != slope_t::flat) return false;
    if (!((1u << welt->get_climate(pos + d)) & cl)) return false;
    if (d != koord(0, 0)) {
        // Comparing each tile with the one at pos makes the whole area level without keeping state
        // between calls.
        const grund_t* corner = welt->lookup_kartenboden(pos);
        if (!corner || corner->get_hoehe() != gr->get_hoehe()) return false;
    }
    // The road takes a full side: with dir south and a 3 × 4 area, the three tiles with d.y 3.
    const bool road_tile = (dir == ribi_t::south && d.y == h - 1) || (dir == ribi_t::west && d.x == 0) ||
                           (dir == ribi_t::north && d.y == 0) || (dir == ribi_t::east && d.x == w - 1);
    if (road_tile) {
        if (gr->get_typ() != grund_t::boden) return false;
        if (gr->hat_wege() && (!gr->hat_weg(road_wt) || gr->has_two_ways())) return false;
        if (gr->is_halt()) return false;
        return gr->kann_alle_obj_entfernen(nullptr) == nullptr;
    }
    const bool land = gr->get_typ() == grund_t::boden && gr->ist_natur();
    // A foundation passes here, but the removal test below still has the last word on its
    // building.
    if (!land && gr->get_typ() != grund_t::fundament) return false;
    return gr->kann_alle_obj_entfernen(nullptr) == nullptr;
}
