/*
 * Places factories on the map, finds them by their building, reports stock in whole units and
 * opens the information window.
 */
#include "jorfab.h"

#include "boden/grund.h"
#include "dataobj/powernet.h"
#include "descriptor/factory_desc.h"
#include "gui/fabrik_info.h"
#include "gui/jorwin.h"
#include "jorware.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"

void fabrik_t::set_area(koord3d origin, koord s) {
    pos = origin;
    pos_origin = origin;
    size = s;
}

// Null without a world, ground or building at k.
fabrik_t* fabrik_t::get_fab(koord k) {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup_kartenboden(k) : nullptr;
    if (!gr) return nullptr;
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
    return gb ? gb->get_fabrik() : nullptr;
}

sint32 fabrik_t::vorrat_an(const goods_desc_t* ware) const {
    for (uint32 j = 0; j < output.get_count(); j++) {
        if (output[j].get_typ() == ware) return output[j].menge >> precision_bits;
    }
    // Tells a missing slot from an empty one, which gives 0. Fractions are dropped: a menge of
    // 1535 is 1535 >> 10 = 1.
    return -1;
}

sint32 fabrik_t::input_vorrat_an(const goods_desc_t* ware) const {
    for (uint32 i = 0; i < input.get_count(); i++) {
        if (input[i].get_typ() == ware) return input[i].menge >> precision_bits;
    }
    return -1;
}

void fabrik_t::open_info_window() {
    const gebaeude_t* building = nullptr;
    // Without a world, a valid position or ground there, building stays null and the window is
    // created all the same.
    if (karte_t::world && pos != koord3d::invalid) {
        // The ground at exactly the factory's height: a bridge or way above must not answer.
        if (const grund_t* gr = karte_t::world->lookup(pos)) {
            building = static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
        }
    }
    // The factory's address serves as the window's number, so it differs between factories that
    // exist at the same time.
    create_win(new fabrik_info_t(this, building), w_info, (ptrdiff_t)this);
}
