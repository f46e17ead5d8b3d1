// The factory builder's industry growth: completing the newest end consumer or a new chain
// (power plants first while electricity is short), and scattering land attractions.
#include "bauer/fabrikbauer.h"

#include <algorithm>
#include <cstdio>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "display/colors.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jormesg.h"
#include "jorworld.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"

namespace {

// Lets industry grow step by step and scatters attractions over the land.
// increase_industry_density() first tries to supply an open input of an existing end consumer; if
// that adds no supplier, it founds a new chain with one input served, which a later call can
// extend. The building itself is done by build_chain_link() and build_link(), and tell_chain()
// reports the result, for which it needs a factory with a valid kind. distribute_attractions()
// works on its own and shares just the random site search.
void tell_chain(karte_t* welt, const char* text, const fabrik_t* fab, const char* place, int nr) {
    cbuffer_t buf;
    buf.printf(translator::translate(text), translator::translate(fab->get_desc()->get_name()), place, nr);
    const building_desc_t* building = fab->get_desc()->get_building();
    const building_tile_desc_t* tile = building ? building->get_tile(0, 0, 0) : nullptr;
    const image_id img = tile ? tile->get_background(0, 0, 0) : IMG_EMPTY;
    if (message_t* msg = welt->get_message()) {
        msg->add_message(buf, fab->get_pos().get_2d(), message_t::industry, color_idx_to_rgb(209), img);
    }
}

} // namespace

// Returns the number of factories built. After extending a chain this can be 0 although something
// changed, when the input was linked to existing producers.
int factory_builder_t::increase_industry_density(bool tell_me) {
    karte_t* welt = karte_t::world;
    if (!welt) return 0;
    const uint16 timeline = welt->get_timeline_year_month();
    int nr = 0;

    // The newest end consumer first: are its inputs all supplied?
    fabrik_t* last = nullptr;
    for (fabrik_t* fab : welt->get_fab_list()) {
        if (fab->get_desc() && fab->get_desc()->get_product_count() == 0) {
            last = fab;
            break;
        }
    }
    if (last && last->get_desc()->get_supplier_count() > 0) {
        const factory_desc_t* desc = last->get_desc();
        const int inputs = desc->get_supplier_count();
        // One past the highest input that has a supplier, which is where the work starts. With
        // three inputs and suppliers for 0 and 1 it is 2; a value of 3 means there is nothing to
        // extend.
        int last_built_consumer_ware = 0;
        for (int i = 0; i < inputs; i++) {
            const factory_supplier_desc_t* supplier = desc->get_supplier((uint16)i);
            if (!supplier) continue;
            for (koord s : last->get_suppliers()) {
                const fabrik_t* sfab = fabrik_t::get_fab(s);
                if (sfab && sfab->vorrat_an(supplier->get_input_type()) >= 0) {
                    last_built_consumer_ware = i + 1;
                    break;
                }
            }
        }
        if (last_built_consumer_ware < inputs) {
            bool turned = false;
            uint8 old_rotation = 0;
            // There is no site to turn along yet, hence the null position. The factory is held by
            // pointer, and its position is read again after the map has been turned back.
            if (!turn_until_saveable(desc, nullptr, 0, turned, old_rotation)) return 0;
            // Success is measured by the supplier list, because the number of built factories
            // misses links to existing producers.
            const uint32 before = last->get_suppliers().get_count();
            do {
                nr += build_chain_link(last, desc, last_built_consumer_ware, welt->get_public_player());
                last_built_consumer_ware++;
            } while (last_built_consumer_ware < inputs && last->get_suppliers().get_count() == before);
            // Has to come before the message, which reads the factory's position and looks for the
            // nearest town.
            if (turned) turn_back(nullptr, old_rotation);
            if (last->get_suppliers().get_count() != before) {
                dbg->message("factory_builder_t::increase_industry_density()", "added ware %i to factory %s",
                             last_built_consumer_ware, last->get_name());
                if (tell_me) {
                    const stadt_t* city = welt->find_nearest_city(last->get_pos().get_2d());
                    tell_chain(welt, "Factory chain extended\nfor %s near\n%s built with\n%i factories.",
                               last, city ? city->get_name() : translator::translate("nowhere"), nr);
                }
                reliefkarte_t::get_karte()->calc_map();
                return nr;
            }
        }
    }

    // A new chain, a power plant first while the world lacks electricity.
    sint64 demand = 1, supply = 0;
    for (const fabrik_t* fab : welt->get_fab_list()) {
        const sint64 part = (sint64)(fab->scaled_electric_demand >> 10);
        if (fab->get_desc() && fab->get_desc()->is_electricity_producer()) {
            supply += part;
        } else {
            demand += part;
        }
    }
    // With a supply of 300 and a demand of 1000 this gives 300. If the setting is 330, power is
    // short and a power plant is looked for first.
    const sint64 promille = supply * 1000 / demand;
    dbg->message("factory_builder_t::increase_industry_density()",
                 "production of electricity/total production is %i/%i (%i o/oo)", (int)supply, (int)demand,
                 (int)promille);
    bool no_electric = promille > welt->get_settings().get_electric_promille();

    // Runs twice at most: if no power plant could be placed, no_electric is set and ordinary
    // consumers get a round. A failure in that round ends the call with 0.
    for (;;) {
        int retries = 20;
        bool ignore_climates = false;
        while (retries > 0) {
            const factory_desc_t* fab = get_random_consumer(!no_electric, ALL_CLIMATES, timeline);
            if (!fab || !fab->get_building()) {
                retries--;
                continue;
            }
            const building_desc_t* building = fab->get_building();
            koord centre;
            int radius;
            uint32 candidates;
            int rotation;
            if (fab->get_placement() == factory_desc_t::City) {
                if (welt->get_cities().empty()) {
                    retries--;
                    continue;
                }
                rotation = (int)jorrand(building->get_all_layouts());
                const stadt_t* city = pick_any_weighted(welt->get_cities());
                const koord lo = city->get_linksoben(), ur = city->get_rechtsunten();
                // The middle of the town's rectangle, with half the longer side as radius: corners
                // (10,20) and (30,28) give the centre (20,24) and radius 10. The site found is
                // just a start, as build_link() searches again from the town nearest to it.
                centre = koord((sint16)(lo.x / 2 + ur.x / 2), (sint16)(lo.y / 2 + ur.y / 2));
                radius = std::max(ur.x - lo.x, ur.y - lo.y) / 2;
                candidates = 1000;
            } else {
                rotation = (int)jorrand(building->get_all_layouts());
                centre = koord((sint16)(welt->get_size().x / 2), (sint16)(welt->get_size().y / 2));
                // Centre and radius span the map. Draws that fall outside it are turned down by
                // the site check.
                radius = (int)welt->get_size_max() / 2;
                candidates = 10000;
            }
            const koord size = building->get_size(rotation);
            koord3d k = find_random_construction_site(centre, radius, size, fab->get_placement(), building,
                                                      ignore_climates, candidates);
            if (welt->lookup_kartenboden(k.get_2d()) && k != koord3d::invalid) {
                // The 1 limits the new chain to its first input. The suppliers below it still get
                // their own inputs in full.
                nr +=
                    build_link(nullptr, fab, -1, rotation, &k, welt->get_public_player(), 1, ignore_climates);
                if (nr < 1) {
                    retries--;
                    continue;
                }
                reliefkarte_t::get_karte()->calc_map_size();
                if (tell_me) {
                    const fabrik_t* built = fabrik_t::get_fab(k.get_2d());
                    if (built) {
                        // build_factory() assigns target towns only to kinds with a passenger
                        // level, so the list can be empty.
                        const vector_tpl<stadt_t*>& targets = built->get_target_cities();
                        tell_chain(
                            welt, "New factory chain\nfor %s near\n%s built with\n%i factories.", built,
                            targets.empty() ? translator::translate("nowhere") : targets[0]->get_name(), nr);
                    }
                }
                return nr;
            }
            // Twenty tries respect the climates. When the last of them finds no site, nineteen
            // more follow that ignore them.
            if (retries == 1 && !ignore_climates) {
                ignore_climates = true;
                retries = 19;
            } else {
                retries--;
            }
        }
        if (no_electric) {
            dbg->warning("factory_builder_t::increase_industry_density()",
                         "No suitable city industry found => pak missing something?");
            return 0;
        }
        no_electric = true;
    }
}

// Places up to max_number attractions. It gives up after 4 * max_number failures in a row, since
// each success refills the budget: with 5 wanted, 20 misses in succession end it.
void factory_builder_t::distribute_attractions(int max_number) {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    const uint16 month = welt->get_timeline_year_month();
    if (!hausbauer_t::get_random_desc(hausbauer_t::attractions_land, month, true, temperate_climate)) return;
    printf("Distributing %i tourist attractions ...\n", max_number);
    fflush(stdout);
    int current_number = 0;
    int retrys = 4 * max_number;
    while (current_number < max_number && retrys > 0) {
        retrys--;
        const koord pos = koord::koord_random((uint16)welt->get_size().x, (uint16)welt->get_size().y);
        // The climate drawn here only selects the attraction. Whether the ground suits it is
        // decided by the site search, from the building's own climates.
        const int cl = (int)jorrand(8);
        const building_desc_t* attraction =
            hausbauer_t::get_random_desc(hausbauer_t::attractions_land, month, true, cl);
        if (!attraction) continue;
        const int rotation = (int)jorrand((uint32)(attraction->get_all_layouts() - 1));
        // The last argument sets no real limit; the search area does. Radius 20 gives 41 * 41 =
        // 1681 tiles, so a 2x2 attraction gets 1681 / 4 + 1 = 421 tries.
        const koord3d site = find_random_construction_site(
            pos, 20, attraction->get_size(rotation), factory_desc_t::Land, attraction, false, 0xFFFFFFFFu);
        if (site == koord3d::invalid) continue;
        hausbauer_t::build(welt->get_public_player(), site, rotation, attraction);
        current_number++;
        retrys = 4 * max_number;
    }
}
