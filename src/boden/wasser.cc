#include "boden/wasser.h"

#include "jorworld.h"

wasser_t::wasser_t(koord3d pos) : grund_t(pos) {
    if (welt) set_hoehe(welt->get_water_hgt(pos.get_2d()));
    set_grund_hang(slope_t::flat);
}

wasser_t::wasser_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)) {
    grund_t::rdwr(file);
}
