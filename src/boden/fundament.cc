/*
 * Levels the ground for a building: a new one rises by the height of the slope it replaces, a
 * loaded one takes its height from the record, and both end up flat.
 */
#include "boden/fundament.h"

#include "descriptor/ground_desc.h"

fundament_t::fundament_t(koord3d pos, slope_t::type hang) : grund_t(pos) {
    set_image(IMG_EMPTY);
    // At height 3 on slope 36 the foundation stands at 4, level with the raised edge.
    if (hang != slope_t::flat) set_hoehe((sint8)(pos.z + slope_t::max_diff(hang)));
    set_grund_hang(slope_t::flat);
}

fundament_t::fundament_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)) {
    grund_t::rdwr(file);
    set_grund_hang(slope_t::flat);
}

void fundament_t::calc_image_internal(bool calc_only_snowline_change) {
    set_image(ground_desc_t::get_ground_tile(get_pos(), get_grund_hang()));
    if (!calc_only_snowline_change) calc_back_image(get_disp_height(), slope_t::flat);
}
