// Test and benchmark helper: a generated landscape made by hand – hills of single slopes from a
// simple function, seas in the hollows, forests, and a road and a railway across the map when
// the pak set has them. The same size always gives the same world.
#pragma once

#include <algorithm>

#include "boden/boden.h"
#include "boden/wasser.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "utils/jorrandom.h"

namespace generated_world {

// Makes world a w x h landscape; ways are laid only when the pak set has a road and a rail.
inline void make(karte_t& world, sint16 w, sint16 h) {
    setjorrand(4711, 0xFFFFFFFFu);
    world.init_tiles(w, h);
    auto tri = [](int t) { return t % 10 < 5 ? t % 10 : 10 - t % 10; };
    const sint8 gw = world.get_groundwater();
    // No corner lies below the water, so that the grounds describe the grid completely.
    for (sint16 y = 0; y <= h; y++)
        for (sint16 x = 0; x <= w; x++)
            world.set_grid_hgt(koord(x, y), (sint8)std::max(std::max(tri(x), tri(y + 3)) - 3, (int)gw));
    for (sint16 y = 0; y < h; y++)
        for (sint16 x = 0; x < w; x++) {
            const koord k(x, y);
            world.set_water_hgt(k, gw);
            sint8 low = world.lookup_hgt(k);
            for (koord d : {koord(1, 0), koord(0, 1), koord(1, 1)})
                low = std::min(low, world.lookup_hgt(k + d));
            grund_t* gr = world.max_hgt(k) <= gw
                              ? (grund_t*)new wasser_t(koord3d(k, gw))
                              : new boden_t(koord3d(k, std::max(low, gw)), world.calc_natural_slope(k));
            world.access(k)->kartenboden_setzen(gr, true);
        }
    world.create_flat_grounds();
    if (world.get_player(0) == nullptr) world.init_new_player(0, player_t::HUMAN);
    if (world.get_player(1) == nullptr) world.init_new_player(1, player_t::HUMAN);
    baum_t::distribute_trees(3);
    // A tree's x offset has twice the resolution of its y offset, so an odd one loses its last
    // bit on a half turn: the trees here stand on even offsets to survive any turn unchanged.
    for (sint16 y = 0; y < h; y++)
        for (sint16 x = 0; x < w; x++) {
            grund_t* gr = world.lookup_kartenboden(x, y);
            for (uint8 i = 0; i < gr->get_top(); i++) {
                obj_t* obj = gr->obj_bei(i);
                if (obj->get_typ() == obj_t::baum) obj->set_xoff((sint8)(obj->get_xoff() & ~1));
            }
        }
    if (!strasse_t::default_strasse || !schiene_t::default_schiene) return;
    // A road along one row and a railway along one column, on flat land only.
    for (sint16 x = 0; x < w; x++) {
        grund_t* gr = world.lookup_kartenboden(x, (sint16)(h / 3));
        if (gr && gr->get_typ() == grund_t::boden && gr->get_grund_hang() == slope_t::flat) {
            gr->neuen_weg_bauen(weg_t::alloc(road_wt), ribi_t::eastwest, world.get_player(1));
        }
    }
    for (sint16 y = 0; y < h; y++) {
        grund_t* gr = world.lookup_kartenboden((sint16)(w / 2 + 1), y);
        if (gr && gr->get_typ() == grund_t::boden && gr->get_grund_hang() == slope_t::flat &&
            !gr->hat_wege()) {
            gr->neuen_weg_bauen(weg_t::alloc(track_wt), ribi_t::northsouth, world.get_player(0));
        }
    }
}

} // namespace generated_world
