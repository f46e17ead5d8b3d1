// City growth by building: one growth attempt picks a site in and around the city and extends
// the streets there, puts up a new city building, or renovates one of the city's buildings.
#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/environment.h"
#include "descriptor/building_desc.h"
#include "descriptor/way_desc.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"

// One call of build() draws a square, tries the road rules and then the house rules on natural
// ground, and turns to renovation when no rule holds or the ground is not natural. The rules
// report through best_strasse and best_haus, which are reset before each run. For a new house,
// scores from the surrounding buildings are combined with the balance of bev against arb and won,
// and the strongest demand picks the kind. The counters arb and won feed back into later choices,
// so they change through a saturating add. A house attempt that passes the site checks ends by
// turning at most one adjoining road into a city street.
const koord stadt_t::neighbors[8] = {koord(0, 1), koord(1, 0),  koord(0, -1), koord(-1, 0),
                                     koord(1, 1), koord(1, -1), koord(-1, 1), koord(-1, -1)};

// Offsets are ordered so that a footprint grows from its north-west tile. A caller walks them
// until one fails and takes offset plus (1, 1) as the size: (1, 1) gives 2x2 and (2, 2) gives 3x3.
// The tile (1, 2) is not listed, so callers test it together with (2, 2).
const koord stadt_t::area3x3[7] = {koord(0, 1), koord(1, 0), koord(1, 1), koord(2, 0),
                                   koord(2, 1), koord(0, 2), koord(2, 2)};

namespace {

// Runs the rules from a random start until one holds at k; true when one did.
template <class SCORE>
bool some_rule_holds(const vector_tpl<stadt_t::rule_t*>& rules, stadt_t::best_t& best, koord k, SCORE score) {
    // The score callback must write into this same best, since its best_wert is what decides
    // below. Without the reset a positive value from an earlier site would count as a match.
    best.reset(k);
    const uint32 n = rules.get_count();
    uint32 at = jorrand(n);
    // Visits each rule at most once, wrapping at the end: with n = 5 and a start of 3 the order is
    // 3, 4, 0, 1, 2. An empty list gives false.
    for (uint32 i = 0; i < n; i++, at = at + 1 == n ? 0 : at + 1) {
        const stadt_t::rule_t* r = rules[at];
        // A chance below -8 wraps to a huge bound: such a rule is practically never tried.
        score(8 + r->chance, *r);
        if (best.best_wert > 0) return true;
    }
    return false;
}

} // namespace

// Adds in 64 bits and clamps, so a counter never wraps: 2147483640 plus 20 stays at 2147483647.
// The lower bound is symmetric, one above the smallest sint32.
void stadt_t::add_count(sint32& count, sint64 delta) {
    const sint64 v = (sint64)count + delta;
    count = v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < -0x7FFFFFFF ? -0x7FFFFFFF : (sint32)v);
}

gebaeude_t* stadt_t::building_on_foundation(koord k) {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup_kartenboden(k) : nullptr;
    if (!gr || gr->get_typ() != grund_t::fundament) return nullptr;
    const obj_t* first = gr->obj_bei(0);
    if (!first || first->get_typ() != obj_t::gebaeude) return nullptr;
    // Without ways the first object behind them is that one, already tested.
    obj_t* o = gr->first_obj();
    if (o != first && (!o || o->get_typ() != obj_t::gebaeude)) return nullptr;
    gebaeude_t* gb = static_cast<gebaeude_t*>(o);
    // Callers use get_tile() on the result without testing it, so a building without a tile must
    // come back as null.
    return gb->get_tile() ? gb : nullptr;
}

void stadt_t::build() {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    // The x coordinate is drawn first: the draws are ordered for network games.
    const sint32 span_x = (sint32)ur.x - lo.x + 2;
    // With lo.x = 10 and ur.x = 20 the span is 12 and dx runs from 0 to 11, so x lies between 9
    // and 20.
    const sint32 span_y = (sint32)ur.y - lo.y + 2;
    // The lower bound of 1 keeps a negative span from becoming a huge unsigned one.
    const sint32 dx = (sint32)jorrand(uint32(span_x > 1 ? span_x : 1));
    const sint32 dy = (sint32)jorrand(uint32(span_y > 1 ? span_y : 1));
    const koord k(sint16(lo.x + dx - 1), sint16(lo.y + dy - 1));
    // Map border squares are never built on.
    if (!welt->is_within_limits(k + koord(1, 1)) || k.x <= 0 || k.y <= 0) return;
    const grund_t* gr = welt->lookup_kartenboden(k);
    if (!gr) return;

    if (gr->ist_natur()) {
        if (some_rule_holds(get_road_rules(), best_strasse, k,
                            [&](int rd, const rule_t& r) { bewerte_strasse(k, rd, r); })) {
            // The attempt ends here even if no road could be laid, as the result is not looked at.
            build_road(best_strasse.best_pos, nullptr, false);
            city_interrupt_check("stadt_t::build");
            return;
        }
        if (some_rule_holds(get_house_rules(), best_haus, k,
                            [&](int rd, const rule_t& r) { bewerte_haus(k, rd, r); })) {
            build_city_building(k);
            city_interrupt_check("stadt_t::build");
            return;
        }
    }

    // Renovation, one attempt in (renovation_percentage + 1) of 100.
    if (buildings.empty() || jorrand(100) > get_renovation_percentage()) return;
    // Draws may repeat a building. The first one that passes the owner check is renovated; after
    // four misses the attempt ends without one.
    for (int i = 0; i < 4; i++) {
        gebaeude_t* gb = buildings[jorrand(buildings.get_count())];
        if (player_t::check_owner(gb->get_owner(), nullptr)) {
            renovate_city_building(gb);
            break;
        }
    }
    city_interrupt_check("stadt_t::build");
}

// Starts from the three base scores and adds, for each city building tile in the 5x5 square around
// pos, the entry for its kind. A 2x2 house wholly inside therefore counts four times. Without a
// world the base scores stand.
void stadt_t::bewerte_res_com_ind(koord pos, int& ind_score, int& com_score, int& res_score) {
    ind_score = get_ind_start_score();
    com_score = get_com_start_score();
    res_score = get_res_start_score();
    const karte_t* welt = karte_t::world;
    if (!welt) return;
    const sint16* ind = get_ind_neighbour_score();
    const sint16* com = get_com_neighbour_score();
    const sint16* res = get_res_neighbour_score();
    // A square inside the map is read from its row; the rows are only looked up once each.
    const bool inside =
        welt->is_within_limits(pos - koord(2, 2)) && welt->is_within_limits(pos + koord(2, 2));
    for (sint16 y = -2; y <= 2; y++) {
        // Relies on the squares of a map row lying next to each other, so row[0] to row[4] are x
        // offsets -2 to 2. Near the border row is null and each square is looked up singly, with
        // missing ones skipped.
        const planquadrat_t* row = inside ? welt->access(pos + koord(-2, y)) : nullptr;
        for (sint16 x = -2; x <= 2; x++) {
            const grund_t* gr =
                row ? row[x + 2].get_kartenboden() : welt->lookup_kartenboden(pos + koord(x, y));
            const obj_t* o = gr ? gr->first_obj() : nullptr;
            if (!o || o->get_typ() != obj_t::gebaeude) continue;
            const building_tile_desc_t* tile = static_cast<const gebaeude_t*>(o)->get_tile();
            if (!tile) continue;
            // Index into the three score tables: residential 0, commercial 1, industrial 2. The
            // order differs from that of the parameters.
            int kind;
            switch (tile->get_desc()->get_type()) {
            case building_desc_t::city_res:
                kind = 0;
                break;
            case building_desc_t::city_com:
                kind = 1;
                break;
            case building_desc_t::city_ind:
                kind = 2;
                break;
            default:
                continue;
            }
            ind_score += ind[kind];
            com_score += com[kind];
            res_score += res[kind];
        }
    }
}

// Gives no result: unsuitable sites are left silently, and settle_far_bank() recognises success by
// the growth of the building list.
void stadt_t::build_city_building(koord k) {
    karte_t* welt = karte_t::world;
    grund_t* gr = welt ? welt->lookup_kartenboden(k) : nullptr;
    if (!gr || !gr->ist_natur()) return;
    // Whatever no company may remove blocks the site; bridge pillars stay under the house.
    for (uint8 i = 0; i < gr->get_top(); i++) {
        obj_t* o = gr->obj_bei(i);
        if (o && o->get_typ() != obj_t::pillar && o->is_deletable(nullptr)) return;
    }
    const slope_t::type slope = gr->get_grund_hang();
    if (slope != slope_t::flat) {
        // The raised foundation would meet a second ground at the slope's upper height, so such a
        // site is refused.
        const planquadrat_t* plan = welt->access(k);
        if (plan && plan->get_boden_in_hoehe(welt->max_hgt(k))) return;
    }

    int ind = 0, com = 0, res = 0;
    bewerte_res_com_ind(k, ind, com, res);
    // With bev 1000, arb 800 and won 900, industry and commerce each gain 50 and housing gains
    // 100. Renovation divides the housing gap by 4 as well.
    const sint64 sum_industrial = ind + ((sint64)bev - arb) / 4;
    const sint64 sum_commercial = com + ((sint64)bev - arb) / 4;
    const sint64 sum_residential = res + ((sint64)bev - won);

    const uint16 month = welt->get_timeline_year_month();
    const int climate = welt->get_climate(k);
    // A house on a slope stands on a foundation raised to the slope's top.
    const sint16 site_height = (sint16)(gr->get_hoehe() + slope_t::max_diff(slope));

    // Bits follow neighbors: 0 south, 1 east, 2 north, 3 west. All four sides contribute clusters,
    // but only south and east matter for the area, because a footprint extends that way from k.
    uint32 clusters = 0;
    uint8 area_mask = 0;
    for (int i = 0; i < 4; i++) {
        const gebaeude_t* gb = building_on_foundation(k + neighbors[i]);
        if (!gb) continue;
        const building_desc_t* desc = gb->get_tile()->get_desc();
        if (!desc->is_city_building()) continue;
        clusters |= desc->get_extra();
        if (gb->get_pos().z == site_height && desc->get_size() == koord(1, 1)) area_mask |= uint8(1 << i);
    }

    // A small city building at the site height that a bigger new one may replace.
    auto small_city_building = [&](koord t) {
        const gebaeude_t* gb = building_on_foundation(t);
        if (!gb) return false;
        const building_desc_t* desc = gb->get_tile()->get_desc();
        return desc->is_city_building() && desc->get_size() == koord(1, 1) && gb->get_pos().z == site_height;
    };
    koord maxarea(1, 1);
    switch (area_mask & 3) {
    case 1:
        maxarea = koord(1, 2);
        break;
    case 2:
        maxarea = koord(2, 1);
        break;
    case 3:
        if (hausbauer_t::largest_city_building_area > 2) {
            // Starts at index 2 because the mask has already confirmed the south and east tiles.
            // If the diagonal tile fails, maxarea stays 1x1.
            for (int i = 2; i < 7; i++) {
                const koord e = area3x3[i];
                if (!small_city_building(k + e)) break;
                if (e == koord(2, 2) && !small_city_building(k + koord(1, 2))) break;
                maxarea = e + koord(1, 1);
            }
        }
        break;
    default:
        break;
    }

    const building_desc_t* h = nullptr;
    bool residential_test = false;
    // Commerce wins a tie with housing but not one with industry. With commerce 50, industry 20
    // and housing 50, commerce is asked first and housing follows if no commercial building is
    // found. Three equal sums build nothing.
    if (sum_commercial > sum_industrial && sum_commercial >= sum_residential) {
        h = hausbauer_t::get_commercial(0, month, climate, clusters, koord(1, 1), maxarea);
        if (h) {
            // A level 2 building adds 60 jobs; a residential one of that level adds 30 homes.
            add_count(arb, 20 * (sint64)h->get_level() + 20);
        } else if (sum_industrial <= sum_residential) {
            residential_test = true;
        }
    } else if (sum_industrial > sum_residential) {
        if (sum_industrial >= sum_commercial) {
            h = hausbauer_t::get_industrial(0, month, climate, clusters, koord(1, 1), maxarea);
            if (h) add_count(arb, 20 * (sint64)h->get_level() + 20);
        }
    } else {
        residential_test = true;
    }
    // Repeats the comparison because the flag can also come from the commercial branch: with
    // commerce 60 and housing 50 it is set, yet no house is chosen.
    if (residential_test && sum_residential > sum_industrial && sum_residential >= sum_commercial) {
        h = hausbauer_t::get_residential(0, month, climate, clusters, koord(1, 1), maxarea);
        if (h) add_count(won, 10 * (sint64)h->get_level() + 10);
    }

    if (h) {
        // A negative layout means that no orientation fits maxarea, and the site is left as it is.
        const int layout = orient_city_building(k, h, maxarea);
        if (layout >= 0) {
            // The builder replaces the ground: only its position is kept.
            const koord3d site = gr->get_pos();
            if (gebaeude_t* gb = hausbauer_t::build(nullptr, site, layout, h))
                add_gebaeude_to_stadt(gb, false);
        }
    }
    // Reached even when no house was put up, so the street is still brought up to date.
    update_city_street(k);
}

// Looks at the four straight neighbours before the diagonal ones and converts the first road that
// needs it. True means that one was changed.
bool update_city_street(koord pos) {
    karte_t* welt = karte_t::world;
    const way_desc_t* city_road = welt ? welt->get_city_road() : nullptr;
    if (!city_road) return false;
    for (const koord& d : stadt_t::neighbors) {
        const koord k = pos + d;
        grund_t* gr = welt->lookup_kartenboden(k);
        weg_t* w = gr ? gr->get_weg(road_wt) : nullptr;
        if (!w) continue;
        strasse_t* road = static_cast<strasse_t*>(w);
        if (road->get_avoid_cityroad()) continue;
        // A finished street is passed over so that a later neighbour gets its turn.
        if (road->hat_gehweg() && road->get_desc() == city_road) continue;
        if (player_t* owner = road->get_owner()) {
            if (const way_desc_t* old = road->get_desc()) {
                // The owner's upkeep is taken back using the old road type, so this must come
                // before the owner and the type are replaced.
                player_t::add_maintenance(owner, -(sint64)old->get_maintenance(), road_wt);
            }
            road->set_owner(nullptr);
        }
        road->set_gehweg(true);
        road->set_desc(city_road);
        gr->calc_image();
        if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(k);
        return true;
    }
    return false;
}
