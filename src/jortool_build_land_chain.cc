/*
 * Founds a consumer together with its supply chain at the clicked tile. The inherited read_order
 * picks the factory and its production, fit finds a layout, build_link builds the chain and
 * returns how many factories arose, and finish receives that number.
 */
#include "jortool_build_land_chain.h"

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "jortool_tooltip.h"
#include "jorworld.h"

const char* tool_build_land_chain_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Build land consumer");
}

const char* tool_build_land_chain_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt->lookup_kartenboden(pos.get_2d());
    if (!gr) return "";
    const order_t order = read_order(pos.get_2d());
    if (!order.desc || !order.desc->get_building()) return "";
    // The last layout is never drawn at random.
    const uint8 layouts = order.desc->get_building()->get_all_layouts();
    // Four layouts pass 3 to fit. The test for 0 keeps the unsigned subtraction from wrapping to a
    // huge number.
    const int r = fit(pos.get_2d(), order, layouts > 0 ? layouts - 1u : 0u);
    if (r < 0) return "No suitable ground!";
    koord3d site = gr->get_pos();
    const int built = factory_builder_t::build_link(nullptr, order.desc, order.production, r, &site,
                                                    welt->get_public_player(), 10000, order.ignore_climates);
    // A count below one means not even the consumer was built, so finish is not reached and
    // nothing is booked.
    if (built < 1) return "No suitable ground!";
    finish(player, site, built);
    return nullptr;
}
