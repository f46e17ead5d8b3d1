/*
 * Resolves a click to a city building and moves it square by square from its present owner to the
 * buying company. Everything that can refuse the purchase is tested first; the loop after that
 * only skips squares. An empty string ends the tool quietly, FOREIGN gives the player a reason,
 * and null reports that the purchase went through.
 */
#include "jortool_buy_house.h"

#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "jortool_tooltip.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

namespace {
const char* const FOREIGN = "Das Feld gehoert\neinem anderen Spieler\n";
}

const char* tool_buy_house_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Haus kaufen");
}

const char* tool_buy_house_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    if (!player || player->is_public_service()) return "";
    const grund_t* gr = welt->lookup_kartenboden(pos.get_2d());
    // Ground carrying a way or belonging to a stop is turned down before its building is looked
    // at.
    if (!gr || gr->hat_wege() || gr->get_halt().is_bound()) return "";
    const auto* gb = static_cast<const gebaeude_t*>(gr->find_building());
    if (!gb || !gb->get_tile() || !gb->is_city_building() ||
        !player_t::check_owner(gb->get_owner(), player)) {
        return FOREIGN;
    }
    // The owner check above lets the player's own building pass, so this line keeps a second click
    // from charging for it again.
    if (gb->get_owner() == player) return "";
    const building_tile_desc_t* tile = gb->get_tile();
    const building_desc_t* desc = tile->get_desc();
    const koord size = desc->get_size(tile->get_layout());
    // Widened before multiplying, so the product is formed in 64 bits. Level 3 at a maintenance
    // setting of 50 gives 150 for each square, so a full 2x1 house costs 300.
    const sint64 amount = (sint64)desc->get_level() * welt->get_settings().get_maint_building();
    // From the building's origin, so that a click on any of its squares buys all of them.
    const koord origin = gr->get_pos().get_2d() - tile->get_offset();
    for (sint16 x = 0; x < size.x; x++) {
        for (sint16 y = 0; y < size.y; y++) {
            const koord k = origin + koord(x, y);
            const grund_t* part_gr = welt->lookup(koord3d(k, gr->get_pos().z));
            auto* part = part_gr ? static_cast<gebaeude_t*>(part_gr->find_building()) : nullptr;
            // A square whose part is gone, is of another kind or may not be touched is passed over
            // and not paid for.
            if (!part || !part->get_tile() || part->get_tile()->get_desc() != desc ||
                !player_t::check_owner(part->get_owner(), player)) {
                continue;
            }
            // Must come before set_owner: it takes the maintenance off the old owner, who is read
            // from the part itself.
            player_t::add_maintenance(part->get_owner(), -amount, desc->get_finance_waytype());
            player_t::add_maintenance(player, amount, desc->get_finance_waytype());
            part->set_owner(player);
            player_t::book_construction_costs(player, -amount, k, desc->get_finance_waytype());
        }
    }
    return nullptr;
}
