#include "jorcity.h"

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/tabfile.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "jordebug.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

bool stadt_t::cityrules_init(const std::string& pak_folder) {
    tabfile_t cityconf;
    const std::string path = pak_folder + "config/cityrules.tab";
    if (!cityconf.open(path.c_str())) {
        dbg->warning("stadt_t::cityrules_init()", "Can't read cityrules from %s", path.c_str());
        return false;
    }
    return true;
}

vector_tpl<koord>* stadt_t::random_place(sint32 count, sint16 old_x, sint16 old_y) {
    auto* result = new vector_tpl<koord>();
    karte_t* welt = karte_t::world;
    const vector_tpl<const building_desc_t*>* halls = hausbauer_t::get_list(building_desc_t::townhall);
    uint16 climates = 0;
    if (halls) {
        for (const building_desc_t* d : *halls) climates |= d->get_allowed_climate_bits();
    }
    if (!welt || count <= 0 || climates == 0) return result;

    slist_tpl<koord>* places = welt->find_squares(5, 5, (climate_bits)climates, old_x, old_y);
    vector_tpl<koord> candidates;
    for (const koord& k : *places) candidates.append(k);
    delete places;
    const sint32 min_dist = (sint32)welt->get_settings().get_minimum_city_distance();
    while ((sint32)result->get_count() < count && !candidates.empty()) {
        const uint32 i = jorrand(candidates.get_count());
        const koord pos = candidates[i] + koord(1, 1);
        candidates[i] = candidates.back();
        candidates.pop_back();
        bool far_enough = true;
        for (const koord& other : *result) {
            if ((sint32)shortest_distance(other, pos) < min_dist) {
                far_enough = false;
                break;
            }
        }
        for (const stadt_t* c : welt->get_cities()) {
            if ((sint32)shortest_distance(c->get_pos(), pos) < min_dist) far_enough = false;
        }
        if (far_enough) result->append(pos);
    }
    return result;
}

stadt_t::stadt_t(player_t* player, koord p, sint32 citizens) : owner(player), pos(p), lo(p), ur(p) {
    const vector_tpl<char*>& names = translator::get_city_name_list();
    if (!names.empty()) {
        name = names[jorrand(names.get_count())];
    } else {
        name = "City " + std::to_string(karte_t::world ? karte_t::world->get_city_count() + 1 : 1);
    }
    if (build_townhall()) bev = citizens;
}

stadt_t::~stadt_t() = default;

void stadt_t::finish_rd() {
    lo = ur = pos;
}

void stadt_t::change_size(sint64 delta, bool) {
    const sint64 n = (sint64)bev + delta;
    bev = n < 0 ? 0 : n > 0x7FFFFFFF ? 0x7FFFFFFF : (sint32)n;
}

bool stadt_t::build_townhall() {
    // Town halls are buildings; a city stands only once it has one.
    return false;
}
