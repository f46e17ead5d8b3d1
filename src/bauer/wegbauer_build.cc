// Building along a planned route: the land is reshaped where the search planned it, then every
// route tile gets the way (water tiles of rivers excepted).
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "jorworld.h"
#include "utils/log.h"

void way_builder_t::build() {
    karte_t* welt = karte_t::world;
    if (!welt || !desc || route.get_count() < 2 || route.get_count() > maximum) {
        dbg->message("way_builder_t::build()", "called, but no valid route.");
        return;
    }
    if ((bautyp & terraform_flag) && !(bautyp & (elevated_flag | tunnel_flag))) {
        do_terraforming();
        if (route.get_count() < 2) return; // the land changed since the search: nothing built
    }
    const waytype_t wt = (waytype_t)desc->get_wtyp();
    for (uint32 i = 0; i < route.get_count(); i++) {
        grund_t* gr = welt->lookup(route[i]);
        if (!gr || gr->is_water()) continue;
        ribi_t::ribi ribi = ribi_t::none;
        if (i > 0) ribi |= ribi_type(route[i - 1].get_2d() - route[i].get_2d());
        if (i + 1 < route.get_count()) ribi |= ribi_type(route[i + 1].get_2d() - route[i].get_2d());
        if (!gr->weg_erweitern(wt, ribi)) {
            weg_t* weg = weg_t::alloc(wt);
            if (!weg) return;
            weg->set_desc(desc);
            gr->neuen_weg_bauen(weg, ribi, player_builder);
        }
        gr->calc_image();
    }
}
