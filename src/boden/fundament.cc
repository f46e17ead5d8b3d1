#include "boden/fundament.h"

fundament_t::fundament_t(koord3d pos, slope_t::type hang) : grund_t(pos) {
    set_image(IMG_EMPTY);
    if (hang != slope_t::flat) set_hoehe((sint8)(pos.z + slope_t::max_diff(hang)));
    set_grund_hang(slope_t::flat);
}

fundament_t::fundament_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)) {
    grund_t::rdwr(file);
    set_grund_hang(slope_t::flat);
}
