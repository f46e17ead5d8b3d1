/*
 * Builds a transformer in two steps: work first settles the ground it stands on, then places a
 * pumpe_t or a senke_t there. The factory is looked for on the same square for an underground cell
 * and around the position for a surface tile. Both branches finish their refusals before they
 * change the map, so a returned message leaves it as it was. The icon and init share one test for
 * an available power line.
 */
#include "jortool_transformer.h"

#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "dataobj/environment.h"
#include "descriptor/factory_desc.h"
#include "descriptor/tunnel_desc.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "obj/tunnel.h"
#include "player/jorplay.h"
#include "jortool_tooltip.h"
#include <cstdlib>

namespace {
const char* const UNDERGROUND = "Cannot built this station/building\nin underground mode here.";
const char* const NEXT_TO_FACTORY = "Transformer only next to factory!";
const char* const ONLY_ONE = "Only one transformer per factory!";

bool powerline_available() {
    const karte_t* welt = karte_t::world;
    return way_builder_t::waytype_available(powerline_wt, welt ? welt->get_timeline_year_month() : 0);
}
} // namespace

image_id tool_transformer_t::get_icon(player_t*) const {
    return powerline_available() ? icon : IMG_EMPTY;
}

bool tool_transformer_t::init(player_t*) {
    return powerline_available();
}

const char* tool_transformer_t::check_pos(player_t*, koord3d pos) {
    karte_t* welt = karte_t::world;
    // In the full underground view work moves the position below the surface only outside network
    // mode, and in network mode the view is refused here.
    if (grund_t::underground_mode == grund_t::ugm_all) return env_t::networkmode ? UNDERGROUND : nullptr;
    if (grund_t::underground_mode == grund_t::ugm_level) {
        const grund_t* surface = welt->lookup_kartenboden(pos.get_2d());
        if (!surface) return "";
        if (surface->get_pos() == pos) return nullptr;
        // The cell lies the clearance below the surface: at underground level 3 with clearance 2,
        // a surface at height 5 passes and one at 6 does not.
        return surface->get_hoehe() ==
                       grund_t::underground_level + welt->get_settings().get_way_height_clearance()
                   ? nullptr
                   : "";
    }
    return nullptr;
}

const char* tool_transformer_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    dbg->message("tool_transformer_t()", "called on %d,%d", pos.x, pos.y);
    grund_t* gr = welt ? welt->lookup_kartenboden(pos.get_2d()) : nullptr;
    // A missing world ends here too, so welt needs no further test below.
    if (!gr) return NEXT_TO_FACTORY;
    const sint8 clearance = welt->get_settings().get_way_height_clearance();
    if (!welt->get_settings().is_allow_underground_transformers() && pos.z != gr->get_hoehe())
        return UNDERGROUND;
    if (!env_t::networkmode && grund_t::underground_mode == grund_t::ugm_all)
        pos = koord3d(pos.get_2d(), (sint8)(gr->get_hoehe() - clearance));

    fabrik_t* fab;
    // A position below the surface means a cell of its own; one at the surface or above it takes
    // the other branch and uses the surface tile.
    if (gr->get_hoehe() > pos.z) {
        fab = fabrik_t::get_fab(pos.get_2d());
        // The surface must lie exactly the clearance above the cell: with the surface at 4 and
        // clearance 1 only z = 3 will do.
        if (gr->get_hoehe() != pos.z + clearance || !fab) return NEXT_TO_FACTORY;
        if (fab->get_transformer()) return ONLY_ONE;
        if (gr->is_water()) return NEXT_TO_FACTORY;
        // With clearance 2 the cell takes up two levels, so the one above pos must be empty as
        // well.
        if (welt->lookup(pos) || (clearance == 2 && welt->lookup(pos + koord3d(0, 0, 1))))
            return "Tile not empty.";
        // Looked up before the cell is created, so that a missing tunnel type leaves nothing to
        // undo.
        const tunnel_desc_t* tunnel = tunnel_builder_t::get_tunnel_desc(powerline_wt, 0, 0);
        if (!tunnel) return UNDERGROUND;
        // gr now stands for the new cell, which makes the shared end of the method place the
        // transformer there instead of on the surface.
        gr = new tunnelboden_t(pos, slope_t::flat);
        welt->access(pos.get_2d())->boden_hinzufuegen(gr);
        gr->obj_add(new tunnel_t(pos, player, tunnel));
        player_t::add_maintenance(player, tunnel->get_maintenance(), tunnel->get_finance_waytype());
    } else {
        fab = leitung_t::suche_fab_4(pos.get_2d());
        if (!fab) return NEXT_TO_FACTORY;
        if (fab->get_transformer()) return ONLY_ONE;
        if (gr->get_grund_hang() != slope_t::flat || !gr->ist_natur())
            return "Transformer only on flat bare land!";
        // Asked for all objects before one is removed: a single object that may not go keeps the
        // whole tile unchanged.
        if (const char* msg = gr->kann_alle_obj_entfernen(player)) return msg;
        gr->obj_loesche_alle(player);
    }
    leitung_t* t;
    // A factory without a descriptor is treated like one that produces no electricity.
    if (fab->get_desc() && fab->get_desc()->is_electricity_producer()) {
        t = new pumpe_t(gr->get_pos(), player);
    } else {
        t = new senke_t(gr->get_pos(), player);
    }
    gr->obj_add(t);
    t->finish_rd();
    return nullptr;
}

const char* tool_transformer_t::get_tooltip(const player_t*) const {
    const karte_t* welt = karte_t::world;
    return tool_tooltip::transformer(welt->get_settings().get_cst_transformer(),
                                     welt->get_settings().get_cst_maintain_transformer(),
                                     (sint32)welt->get_ticks_per_world_month_shift());
}
