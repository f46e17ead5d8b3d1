/*
 * Computes a water tile's depth image and the direction sets which ships and the drawing use, by
 * asking the four neighbours. The animation stage is shared by all water tiles and follows the
 * world's clock, independent of the per-tile images.
 */
#include "boden/wasser.h"

#include <algorithm>

#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "jorworld.h"

int wasser_t::stage = 0;
bool wasser_t::change_stage = false;

wasser_t::wasser_t(koord3d pos) : grund_t(pos) {
    if (welt) set_hoehe(welt->get_water_hgt(pos.get_2d()));
    set_grund_hang(slope_t::flat);
}

wasser_t::wasser_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)) {
    grund_t::rdwr(file);
}

void wasser_t::prepare_for_refresh() {
    // Without animation pictures the stage stays where it is.
    if (welt && !welt->is_fast_forward() && env_t::water_animation != 0 &&
        ground_desc_t::water_animation_stages != 0) {
        // With 100 ticks per stage and 8 stages, tick 950 gives 9 % 8 = stage 1.
        const int next =
            (int)((welt->get_ticks() / env_t::water_animation) % ground_desc_t::water_animation_stages);
        change_stage = next != stage;
        stage = next;
    } else {
        change_stage = false;
    }
}

void wasser_t::rotate90() {
    grund_t::rotate90();
    // The three sets are stored in map directions and must turn together with the map.
    ribi = ribi_t::rotate90(ribi);
    canal_ribi = ribi_t::rotate90(canal_ribi);
    display_ribi = ribi_t::rotate90(display_ribi);
}

void wasser_t::calc_image_internal(bool calc_only_snowline_change) {
    if (calc_only_snowline_change) return;
    const koord k = get_pos().get_2d();
    const sint8 height = welt ? welt->get_water_hgt(k) : get_hoehe();
    const sint8 zpos = welt ? std::min(height, welt->lookup_hgt(k)) : height;
    if (underground_mode == ugm_level && underground_level < zpos) {
        set_image(IMG_EMPTY);
    } else {
        // Water at 0 over terrain at -3 gives image 3; greater depths stop at water_depth_levels.
        set_image((image_id)std::min<int>(height - zpos, ground_desc_t::water_depth_levels));
    }

    ribi = canal_ribi = display_ribi = 0;
    const bool harbour = suche_obj(obj_t::gebaeude) != nullptr;
    for (int i = 0; i < 4; i++) {
        const ribi_t::ribi d = ribi_t::nsew[i];
        grund_t* gr = get_draw_neighbour(d);
        if (!gr) continue;
        const ribi_t::ribi neigh = gr->is_water() ? (ribi_t::ribi)ribi_t::all : gr->get_weg_ribi(water_wt);
        // A neighbour counts only if its own water directions lead back to this tile.
        if (!(neigh & ribi_t::backwards[d])) continue;
        ribi |= d;
        if (gr->is_water()) {
            // Open water joins open water and harbour joins harbour; a mixed pair is left
            // unjoined.
            if ((gr->suche_obj(obj_t::gebaeude) != nullptr) == harbour) display_ribi |= d;
        } else {
            const ribi_t::ribi across = ribi_t::doppelr[ribi_t::rotate90(d)];
            // For a canal to the north, across is east-west: a canal running through both ways
            // there is not met end-on.
            if ((neigh & across) != across) canal_ribi |= d;
            display_ribi |= d;
        }
    }
    calc_back_image(height, slope_t::flat);
}
