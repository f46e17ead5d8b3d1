#include "jortool_add_city.h"

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jortool_tooltip.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

const char* tool_add_city_t::get_tooltip(const player_t*) const {
    return tooltip_with_price("Found new city", karte_t::world->get_settings().get_cst_found_city());
}

const char* tool_add_city_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const sint64 cost = welt->get_settings().get_cst_found_city();
    if (player && !player->can_afford(cost)) return "Insufficient funds!";
    const koord k = pos.get_2d();
    grund_t* gr = welt->lookup_kartenboden(k);
    if (!gr) return "";
    // A town hall stands on a foundation, which is no natural ground: asked first, so that its
    // square gets its own answer.
    if (const auto* gb = dynamic_cast<const gebaeude_t*>(gr->first_obj())) {
        if (gb->is_townhall()) {
            dbg->warning("tool_add_city()", "Already a city here");
            return "Tile not empty.";
        }
    }
    if (!gr->ist_natur() || gr->is_water() || gr->get_grund_hang() != slope_t::flat)
        return "No suitable ground!";
    const uint16 month = welt->get_timeline_year_month();
    if (!hausbauer_t::get_special(0, building_desc_t::townhall, month, false, welt->get_climate(k))) {
        return "No suitable ground!";
    }
    const sint32 citizens = (sint32)(welt->get_settings().get_mean_citizen_count() * 9 / 10) / 10;
    auto* city = new stadt_t(welt->get_public_player(), k, citizens);
    if (city->get_buildings().empty()) {
        delete city;
        return "No suitable ground!";
    }
    welt->add_city(city);
    city->finish_rd();
    city->verbinde_fabriken();
    player_t::book_construction_costs(player, cost, k, ignore_wt);
    // The new city's roads and buildings, and the factories it now feeds. A minimap not shown
    // recomputes when it opens.
    if (reliefkarte_t::is_visible) reliefkarte_t::get_karte()->calc_map();
    return nullptr;
}
