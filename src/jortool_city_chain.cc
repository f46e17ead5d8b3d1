/*
 * Builds the ordered consumer and its suppliers at the chosen square: work reads the order, lets
 * the factory builder place the chain, and hands the site and the number built to finish.
 */
#include "jortool_city_chain.h"

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "jortool_tooltip.h"
#include "jorworld.h"

const char* tool_city_chain_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Build city market");
}

const char* tool_city_chain_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt->lookup_kartenboden(pos.get_2d());
    if (!gr) return "";
    const order_t order = read_order(pos.get_2d());
    if (!order.desc) return "";
    koord3d site = gr->get_pos();
    // site goes in by address, so finish gets whatever position build_link leaves there.
    const int built = factory_builder_t::build_link(nullptr, order.desc, order.production, 0, &site,
                                                    welt->get_public_player(), 10000, false);
    if (built < 1) return "No suitable ground!";
    finish(player, site, built);
    return nullptr;
}
