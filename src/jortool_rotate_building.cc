/*
 * Turns a building by giving its parts the tiles of another layout. The number of layouts and the
 * shape of the footprint decide how far it turns; then the parts are collected square by square,
 * and they change only after the whole footprint has passed. Null is returned after a turn and
 * also where there is nothing to turn.
 */
#include "jortool_rotate_building.h"

#include <utility>
#include <vector>

#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "jortool_tooltip.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

namespace {
const char* const CANNOT = "Cannot rotate this building!";
}

const char* tool_rotate_building_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Rotate Building");
}

const char* tool_rotate_building_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    grund_t* gr = welt->lookup(pos);
    if (!gr) return "";
    auto* clicked = static_cast<gebaeude_t*>(gr->find_building());
    if (!clicked || !clicked->get_tile()) return nullptr;
    if (!player_t::check_owner(clicked->get_owner(), player))
        return "Das Feld gehoert\neinem anderen Spieler\n";
    const building_desc_t* desc = clicked->get_tile()->get_desc();
    const int layouts = desc->get_all_layouts();
    if (layouts <= 1) return nullptr;
    if (desc->is_type(building_desc_t::dock)) return CANNOT;
    const koord size0 = desc->get_size();
    const bool square = size0.x == size0.y;
    int step = 1;
    // With two or three layouts the next one may swap the sides, so only a square footprint
    // without a way is turned.
    if (layouts < 4) {
        if (!square || gr->hat_wege()) return CANNOT;
    } else if (gr->hat_wege()) {
        if (layouts != 16) return CANNOT;
        // On a way only the clicked tile changes: flipping the bit of value 8 takes layout 2 to 10
        // and 10 back to 2.
        clicked->set_tile(desc->get_tile(clicked->get_tile()->get_layout() ^ 8, 0, 0), false);
        clicked->calc_image();
        return nullptr;
    } else {
        // Two steps keep the sides of an oblong building: with four layouts 1 goes to 3, and 3 to
        // (3 + 2) % 4 = 1.
        step = square ? 1 : 2;
    }
    const gebaeude_t* first = clicked->get_first_tile();
    const int layout = first->get_tile()->get_layout();
    const int turned = (layout + step) % layouts;
    // A click at 12,7 on the tile with offset 1,0 gives the origin 11,7.
    const koord origin = clicked->get_pos().get_2d() - clicked->get_tile()->get_offset();
    const koord size = desc->get_size(layout);
    const sint8 height = clicked->get_pos().z;
    // Every square is checked before the first tile changes.
    std::vector<std::pair<gebaeude_t*, koord>> parts;
    for (sint16 y = 0; y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            const grund_t* part_gr = welt->lookup(koord3d(origin + koord(x, y), height));
            if (!part_gr) return CANNOT;
            auto* part = static_cast<gebaeude_t*>(part_gr->find_building());
            const bool here = part && part->is_same_building(clicked);
            const building_tile_desc_t* tile = desc->get_tile(turned, x, y);
            // Part and image must agree on each square, holes included. This also ensures that the
            // second loop finds a tile for each collected part.
            if ((tile && tile->has_image()) != here) return CANNOT;
            if (here) parts.emplace_back(part, koord(x, y));
        }
    }
    for (auto [part, at] : parts) {
        part->set_tile(desc->get_tile(turned, at.x, at.y), false);
        part->calc_image();
    }
    return nullptr;
}
