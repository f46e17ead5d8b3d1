/*
 * Founds a single factory at the clicked tile. The inherited read_order decides what and how much
 * to build, fit finds a layout for which the site is suitable, and finish completes the job after
 * a successful build.
 */
#include "jortool_build_factory.h"

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "jorfab.h"
#include "jortool_tooltip.h"
#include "jorworld.h"

const char* tool_build_factory_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Build city market");
}

const char* tool_build_factory_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt->lookup_kartenboden(pos.get_2d());
    if (!gr) return "";
    const order_t order = read_order(pos.get_2d());
    if (!order.desc || !order.desc->get_building()) return "";
    // A negative result means no layout fits; otherwise it is the layout handed to the builder.
    const int r = fit(pos.get_2d(), order, order.desc->get_building()->get_all_layouts());
    if (r < 0) return "No suitable ground!";
    // The builder replaces the ground under the factory.
    const koord3d site = gr->get_pos();
    fabrik_t* fab = factory_builder_t::build_factory(nullptr, order.desc, order.production, r, site,
                                                     welt->get_public_player());
    if (!fab) return "No suitable ground!";
    // One factory was built, so one is reported.
    finish(player, site, 1);
    return nullptr;
}
