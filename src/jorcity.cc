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
#include "obj/gebaeude.h"
#include "utils/jorrandom.h"

stadt_t::stadt_t(player_t* player, koord p, sint32 citizens) : owner(player), pos(p), lo(p), ur(p) {
    const vector_tpl<char*>& names = translator::get_city_name_list();
    if (!names.empty()) {
        name = names[jorrand(names.get_count())];
    } else {
        name = "City " + std::to_string(karte_t::world ? karte_t::world->get_city_count() + 1 : 1);
    }
    if (build_townhall()) bev = citizens;
}

stadt_t::~stadt_t() {
    // While the world is torn down its buildings go with the map.
    if (!karte_t::world || karte_t::world->is_destroying()) return;
    for (gebaeude_t* gb : buildings) gb->set_stadt(nullptr);
}

void stadt_t::finish_rd() {
    lo = ur = pos;
}

void stadt_t::change_size(sint64 delta, bool) {
    const sint64 n = (sint64)bev + delta;
    bev = n < 0 ? 0 : n > 0x7FFFFFFF ? 0x7FFFFFFF : (sint32)n;
}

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
    lo = pos;
    ur = pos + size;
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

namespace {

// Row-first position key of a building tile.
uint32 position_key(const gebaeude_t* gb) {
    const koord3d p = gb->get_pos();
    return (uint32(uint16(p.y)) << 16) + uint32(uint16(p.x));
}

} // namespace

void stadt_t::add_gebaeude_to_stadt(const gebaeude_t* gb, bool ordered) {
    if (!gb || !gb->get_tile() || !karte_t::world) return;
    const building_tile_desc_t* tile = gb->get_tile();
    const building_desc_t* desc = tile->get_desc();
    const koord dims = desc->get_size(tile->get_layout());
    const koord origin = gb->get_pos().get_2d() - tile->get_offset();
    const uint32 weight = uint32(desc->get_level()) + 1;
    for (sint16 y = 0; y < dims.y; y++) {
        for (sint16 x = 0; x < dims.x; x++) {
            const grund_t* gr = karte_t::world->lookup_kartenboden(origin + koord(x, y));
            obj_t* o = gr ? gr->first_obj() : nullptr;
            gebaeude_t* add = o && o->get_typ() == obj_t::gebaeude ? static_cast<gebaeude_t*>(o) : nullptr;
            if (!add || !add->is_same_building(gb)) continue;
            if (ordered) {
                const uint32 key = position_key(add);
                sint32 low = -1;
                sint32 high = sint32(buildings.get_count());
                while (high - low > 1) {
                    const sint32 mid = (low + high) / 2;
                    if (key < position_key(buildings[uint32(mid)]))
                        high = mid;
                    else
                        low = mid;
                }
                buildings.insert_at(uint32(high), add, weight);
            } else {
                buildings.append(add, weight);
            }
            add->set_stadt(this);
        }
    }
}

void stadt_t::remove_gebaeude_from_stadt(gebaeude_t* gb) {
    buildings.remove(gb);
    gb->set_stadt(nullptr);
}

int stadt_t::orient_city_building(koord, const building_desc_t*, koord) const {
    return 0;
}
