// City roads: extending the street net from a site, with bridges at road ends.
#include "bauer/brueckenbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/way_desc.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"

namespace {

constexpr const char* NO_DIRECTIONS = "building on road with not directions at %i,%i?!?";
// A bridge is only worth it when its far bank is this close to the road end.
constexpr uint32 MAX_BRIDGE_REACH = 3;

const gebaeude_t* building_on(const grund_t* gr) {
    return static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
}

// The road type cities build now; the founding's fallback when the world has none yet.
const way_desc_t* current_city_road(const karte_t* welt) {
    if (const way_desc_t* road = welt->get_city_road()) return road;
    return way_builder_t::weg_search(road_wt, 50, welt->get_timeline_year_month(), type_flat);
}

// Levels a slope that cannot carry a way: one step up, else at its own height above the
// water. The new top ground, or null when the tile cannot be levelled.
grund_t* level_site(karte_t* welt, koord k, grund_t* bd) {
    const climate old_climate = (climate)welt->get_climate(k);
    const sint8 h = bd->get_hoehe();
    if (welt->can_flatten_tile(nullptr, k, (sint8)(h + 1), true)) {
        welt->flatten_tile(nullptr, k, (sint8)(h + 1), true);
    } else if (h > welt->get_water_hgt(k) && welt->can_flatten_tile(nullptr, k, h, false)) {
        welt->flatten_tile(nullptr, k, h, false);
    } else {
        return nullptr;
    }
    bd = welt->lookup_kartenboden(k);
    if (bd && bd->is_water()) {
        welt->set_water_hgt(k, (sint8)(bd->get_hoehe() - 1));
        planquadrat_t* plan = welt->access(k);
        plan->correct_water();
        plan->set_climate(old_climate);
        welt->recalc_transitions(k);
        for (const koord& n : koord::neighbours) {
            if (welt->is_within_limits(k + n)) welt->recalc_transitions(k + n);
        }
        bd = welt->lookup_kartenboden(k);
    }
    return bd;
}

// Whether a road stepping from k in direction r may join the road on bd2.
bool joins(koord k, ribi_t::ribi r, const grund_t* bd, const grund_t* bd2, const way_builder_t& slopes) {
    if (bd2->get_typ() == grund_t::fundament || bd2->is_water() || !bd2->ist_karten_boden()) return false;
    if (bd2->ist_tunnel() && ribi_type(bd2->get_grund_hang()) != r) return false;
    if (bd2->ist_bruecke()) {
        // Only the bridge's own end, rising away from k.
        if (bd2->get_grund_hang() != slope_t::flat) {
            if (ribi_type(bd2->get_grund_hang()) != ribi_t::backward(r)) return false;
        } else if (ribi_type(bd2->get_weg_hang()) != r) {
            return false;
        }
    }
    const strasse_t* road = static_cast<const strasse_t*>(bd2->get_weg(road_wt));
    if (!road || road->get_avoid_cityroad()) return false;
    if (const gebaeude_t* gb = building_on(bd2)) {
        const building_desc_t* desc = gb->get_tile()->get_desc();
        const uint8 layouts = desc->get_all_layouts(), layout = gb->get_tile()->get_layout();
        if (layouts == 4) return r == ribi_t::backward(ribi_t::layout_to_ribi[layout & 3]);
        if (layouts == 2 || layouts == 8 || layouts == 16) {
            return (ribi_t::doubles(ribi_t::layout_to_ribi[layout & 1]) & r) != 0;
        }
        dbg->error("stadt_t::build_road()", NO_DIRECTIONS, k.x, k.y);
        return false;
    }
    if (bd2->get_depot()) return false;
    return slopes.check_slope(bd, bd2);
}

} // namespace

bool stadt_t::build_road(koord k, player_t* player_, bool forced) {
    // A bridge lands on a far bank that is laid like a new site, which may bridge on again.
    // The banks are walked here rather than by recursion, then settled innermost first.
    vector_tpl<koord> far_banks;
    koord far_bank = koord::invalid;
    const bool built = lay_city_road(k, player_, forced, far_bank);
    // A bank walked before would only walk the same crossings again.
    while (far_bank != koord::invalid && !far_banks.is_contained(far_bank)) {
        far_banks.append(far_bank);
        const koord site = far_bank;
        far_bank = koord::invalid;
        lay_city_road(site, nullptr, false, far_bank);
    }
    for (uint32 i = far_banks.get_count(); i-- > 0;) settle_far_bank(far_banks[i]);
    return built;
}

bool stadt_t::lay_city_road(koord k, player_t* player_, bool forced, koord& far_bank) {
    karte_t* welt = karte_t::world;
    grund_t* bd = welt ? welt->lookup_kartenboden(k) : nullptr;
    if (!bd || bd->get_typ() != grund_t::boden) return false;
    const way_desc_t* city_road = current_city_road(welt);
    if (!city_road) return false;

    const weg_t* track = bd->get_weg(track_wt);
    strasse_t* road_here = static_cast<strasse_t*>(bd->get_weg(road_wt));
    if (bd->hat_wege() && !road_here && !track) return false;
    // A third way cannot join two that are there already.
    if (bd->has_two_ways() && !road_here) return false;
    if (bd->kann_alle_obj_entfernen(nullptr)) return false;
    if (road_here && road_here->get_avoid_cityroad()) return false;

    if (!slope_t::is_way(bd->get_grund_hang())) {
        bd = level_site(welt, k, bd);
        if (!bd || bd->get_typ() != grund_t::boden) return false;
        track = bd->get_weg(track_wt);
        road_here = static_cast<strasse_t*>(bd->get_weg(road_wt));
    }

    ribi_t::ribi allowed_dir = bd->get_weg_hang() == slope_t::flat
                                   ? (ribi_t::ribi)ribi_t::all
                                   : ribi_t::doubles(ribi_type(bd->get_weg_hang()));
    if (const gebaeude_t* gb = building_on(bd)) {
        const uint8 layouts = gb->get_tile()->get_desc()->get_all_layouts();
        const uint8 layout = gb->get_tile()->get_layout();
        if (layouts == 4) {
            allowed_dir = ribi_t::layout_to_ribi[layout & 3];
        } else if (layouts != 0) {
            allowed_dir = ribi_t::doubles(ribi_t::layout_to_ribi[layout & 1]);
        } else {
            dbg->error("stadt_t::build_road()", NO_DIRECTIONS, k.x, k.y);
        }
    }
    if (track && track->get_desc() && track->get_desc()->get_styp() != type_tram) {
        const ribi_t::ribi rails = track->get_ribi_unmasked();
        if (!ribi_t::is_straight(rails)) return false;
        // Across the rails only; a level crossing must exist for the road to be put on them.
        allowed_dir &= (ribi_t::ribi)~ribi_t::doubles(rails);
        if (!road_here && !crossing_logic_t::get_crossing(road_wt, track_wt, city_road->get_topspeed(),
                                                          track->get_desc()->get_topspeed(),
                                                          welt->get_timeline_year_month())) {
            return false;
        }
    }

    way_builder_t slopes(nullptr);
    slopes.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, city_road);
    ribi_t::ribi connection_roads = ribi_t::none;
    for (int i = 0; i < 4; i++) {
        const ribi_t::ribi r = ribi_t::nsew[i];
        if (!(allowed_dir & r)) continue;
        grund_t* bd2 = nullptr;
        if (!bd->get_neighbour(bd2, invalid_wt, r)) continue;
        if (joins(k, r, bd, bd2, slopes)) connection_roads |= r;
    }
    for (int i = 0; i < 4; i++) {
        const ribi_t::ribi r = ribi_t::nsew[i];
        if (!(connection_roads & r)) continue;
        grund_t* gr = welt->lookup_kartenboden(k + koord::nsew[i]);
        weg_t* w = gr ? gr->get_weg(road_wt) : nullptr;
        if (!w) continue;
        w->ribi_add(ribi_t::backward(r));
        gr->calc_image();
        gr->set_flag(grund_t::dirty);
    }
    if (connection_roads == ribi_t::none && !forced) return false;

    if (road_here) {
        bd->weg_erweitern(road_wt, connection_roads);
    } else {
        strasse_t* road = new strasse_t();
        road->set_desc(city_road);
        road->set_gehweg(true);
        road->set_overtaking_mode(twoway_mode);
        if (bd->neuen_weg_bauen(road, connection_roads, player_) < 0) {
            delete road;
            return false;
        }
        // Building the road computed its images and those of its neighbours.
        bd->calc_image_but(road);
    }
    reliefkarte_t::get_karte()->calc_map_pixel(k);

    if (!ribi_t::is_single(connection_roads)) return true;
    const koord zv = koord::from_ribi[ribi_t::backward(connection_roads)];
    const grund_t* over = welt->lookup_kartenboden(k + zv);
    if (!over) return true;
    const weg_t* river = over->get_weg(water_wt);
    if (!over->is_water() && !(river && river->get_desc() && river->get_desc()->get_styp() == type_river)) {
        return true;
    }
    const bridge_desc_t* bridge =
        bridge_builder_t::find_bridge(road_wt, city_road->get_topspeed(), welt->get_timeline_year_month());
    // The road end stays laid, but the water it faces was not crossed.
    if (!bridge) return false;
    const char* error = nullptr;
    sint8 bridge_height = 0;
    koord3d end = bridge_builder_t::find_end_pos(nullptr, bd->get_pos(), zv, bridge, error, bridge_height,
                                                 false, 0, false);
    if (error || end == koord3d::invalid || koord_distance(k, end) > MAX_BRIDGE_REACH) {
        error = nullptr;
        end = bridge_builder_t::find_end_pos(nullptr, bd->get_pos(), zv, bridge, error, bridge_height, true,
                                             0, false);
        if ((error && *error) || end == koord3d::invalid || koord_distance(k, end) > MAX_BRIDGE_REACH) {
            return true;
        }
    }
    const koord bank = end.get_2d() + zv;
    if (!welt->is_within_limits(bank)) return true;
    bridge_builder_t::build_bridge(nullptr, bd->get_pos(), end, zv, bridge_height, bridge, city_road,
                                   twoway_mode, 0);
    far_bank = bank;
    return true;
}

void stadt_t::settle_far_bank(koord bank) {
    const karte_t* welt = karte_t::world;
    const uint32 before = buildings.get_count();
    for (const koord& n : koord::neighbours) {
        if (!welt->is_within_limits(bank + n)) continue;
        build_city_building(bank + n);
        if (buildings.get_count() != before) return;
    }
}
