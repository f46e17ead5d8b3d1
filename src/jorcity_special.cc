// Town halls, attractions and monuments: the special buildings a city builds as it grows.
#include "jorcity.h"

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/building_desc.h"
#include "jorworld.h"
#include "obj/gebaeude.h"

// Stand-in until city growth builds monuments and attractions.
void stadt_t::check_bau_spezial(bool) {}

// Stand-in until city growth replaces town halls; founding builds the first one itself.
void stadt_t::check_bau_townhall(bool) {}

bool stadt_t::build_townhall() {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup_kartenboden(pos) : nullptr;
    if (!gr) return false;
    const uint16 time = welt->get_timeline_year_month();
    const building_desc_t* desc =
        hausbauer_t::get_special(0, building_desc_t::townhall, time, false, welt->get_climate(pos));
    if (!desc) return false;
    const koord size = desc->get_size(0);
    // The town hall and the row in front of it stand on one level of free land.
    if (!welt->square_is_free(pos, size.x, (sint16)(size.y + 1), nullptr,
                              (climate_bits)desc->get_allowed_climate_bits())) {
        return false;
    }
    gebaeude_t* gb = hausbauer_t::build(owner, gr->get_pos(), 0, desc);
    if (!gb) return false;
    add_gebaeude_to_stadt(gb);
    townhall_road = pos + koord(0, size.y);
    const way_desc_t* road = welt->get_city_road();
    if (!road) road = way_builder_t::weg_search(road_wt, 50, time, type_flat);
    grund_t* rg = welt->lookup_kartenboden(townhall_road);
    if (road && rg && !rg->hat_wege()) {
        weg_t* w = weg_t::alloc(road_wt);
        w->set_desc(road);
        rg->neuen_weg_bauen(w, ribi_t::none, owner);
    }
    return true;
}
