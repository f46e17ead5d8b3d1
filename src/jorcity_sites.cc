// Sites for new cities: random free 5 x 5 places in the town-hall climates, at most one from
// each cell of half the minimum city distance, and never two closer than that distance.
#include "jorcity.h"

#include "bauer/hausbauer.h"
#include "descriptor/building_desc.h"
#include "jordebug.h"
#include "jorworld.h"
#include "jorworld_site_search.h"
#include "tpl/array2d_tpl.h"
#include "tpl/slist_tpl.h"
#include "tpl/weighted_vector_tpl.h"
#include "utils/jorrandom.h"

vector_tpl<koord>* stadt_t::random_place(sint32 count, sint16 old_x, sint16 old_y) {
    auto* result = new vector_tpl<koord>(count > 0 ? (uint32)count : 0u);
    karte_t* welt = karte_t::world;
    // No city draws nothing: the map-wide search of sites would be thrown away.
    if (!welt || count <= 0) return result;

    uint32 d = welt->get_settings().get_minimum_city_distance();
    // The grids are cut into cells of d: a distance of 0 leaves them without a size.
    if (d < 1) {
        dbg->warning("stadt_t::random_place()", "minimum_city_distance %u read as 1", d);
        d = 1;
    }

    const uint16 month = welt->get_timeline_year_month();
    uint16 climates = 0;
    for (int c = 0; c < MAX_CLIMATES; c++) {
        if (hausbauer_t::get_special(0, building_desc_t::townhall, month, false, c))
            climates |= (uint16)(1u << c);
    }
    dbg->message("karte_t::init()", "get random places in climates %x", climates);

    // Candidate cells of d / 2 (so each yields at most one city), result cells of d.
    const koord grid = welt->get_size() + koord(1, 1);
    const uint32 cw = 2u * (uint32)grid.x / d + 1, ch = 2u * (uint32)grid.y / d + 1;
    const uint32 rw = (uint32)grid.x / d + 1, rh = (uint32)grid.y / d + 1;
    array2d_tpl<vector_tpl<koord>> candidates(cw, ch);
    array2d_tpl<vector_tpl<koord>> chosen(rw, rh);

    std::vector<koord> places;
    find_sites(*welt, 5, 5, (climate_bits)climates, old_x, old_y, places);
    dbg->message("karte_t::init()", "found %i places", (int)places.size());
    for (const koord& k : places) candidates.at(2 * k.x / d, 2 * k.y / d).append(k);

    weighted_vector_tpl<koord> cells;
    for (uint32 x = 0; x < cw; x++)
        for (uint32 y = 0; y < ch; y++) {
            const uint32 n = candidates.at(x, y).get_count();
            if (n > 0) cells.append(koord((sint16)x, (sint16)y), n);
        }

    for (sint32 i = 0; i < count; i++) {
        while (!cells.empty()) {
            const koord cell = cells.at_weight(jorrand(cells.get_sum_weight()));
            cells.remove(cell);
            vector_tpl<koord>& list = candidates.at(cell.x, cell.y);
            const uint32 pick = jorrand(list.get_count());
            const koord p = list[pick];
            // A site closer than d lies in p's result cell or one of its eight neighbours.
            // Unsigned: a distance from the configuration may lie beyond the signed range.
            const sint32 px = (sint32)((uint32)p.x / d), py = (sint32)((uint32)p.y / d);
            bool too_close = false;
            for (sint32 y = py - 1; y <= py + 1 && !too_close; y++)
                for (sint32 x = px - 1; x <= px + 1 && !too_close; x++) {
                    if (x < 0 || y < 0 || x >= (sint32)rw || y >= (sint32)rh) continue;
                    for (const koord& other : chosen.at(x, y))
                        if (koord_distance(other, p) < d) {
                            too_close = true;
                            break;
                        }
                }
            if (too_close) {
                list.remove_at(pick);
                if (!list.empty()) cells.append(cell, list.get_count());
                continue;
            }
            result->append(p);
            chosen.at(px, py).append(p);
            break;
        }
        if (cells.empty() && (sint32)result->get_count() < count) {
            dbg->warning("stadt_t::random_place()", "Not enough places found!");
            break;
        }
    }
    return result;
}
