/*
 * Judges one tile at a time for the base class's area scan, with a looser rule on the border than
 * inside.
 */
#include "finder/monument_placefinder.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "jorworld.h"

bool monument_placefinder_t::is_tile_ok(koord pos, koord d, climate_bits cl) const {
    const koord k = pos + d;
    const grund_t* gr = welt->lookup_kartenboden(k);
    if (!gr) return false;
    // cl holds one bit per climate: climate 3 needs bit value 8 set.
    if (!((1u << welt->get_climate(k)) & cl)) return false;
    if (gr->get_grund_hang() != slope_t::flat || gr->get_typ() != grund_t::boden) return false;
    if (is_boundary_tile(d)) {
        if (gr->hat_wege() && !gr->hat_weg(road_wt)) return false;
    } else if (!gr->ist_natur()) {
        return false;
    }
    // A null result means that no object objects to removal.
    return gr->kann_alle_obj_entfernen(nullptr) == nullptr;
}
