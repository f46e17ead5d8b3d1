/*
 * Gives an elevated way its ground: the slope comes from the constructor or the record, and
 * drawing blanks the ground and hands the work to the first way.
 */
#include "boden/monorailboden.h"

#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "jorworld.h"

monorailboden_t::monorailboden_t(koord3d pos, slope_t::type slope) : grund_t(pos) {
    set_grund_hang(slope);
    // An elevated way may stand above every ground: the world's height range takes it in.
    if (welt) welt->note_ground_height(pos.z);
}

monorailboden_t::monorailboden_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)) {
    rdwr(file);
}

void monorailboden_t::rdwr(loadsave_t* file) {
    grund_t::rdwr(file);
    // Only records from 88.6 up to, but not including, 88.9 hold this byte; skipping it there
    // would shift everything read afterwards.
    if (file->is_version_atleast(88, 6) && file->is_version_less(88, 9)) {
        uint8 mask = 0;
        file->rdwr_byte(mask);
        if (file->is_loading()) set_grund_hang(slope_from_corner_mask(mask));
    }
}

void monorailboden_t::calc_image_internal(bool calc_only_snowline_change) {
    set_image(IMG_EMPTY);
    clear_back_image();
    if (weg_t* w = get_weg_nr(0)) {
        if (calc_only_snowline_change)
            w->check_season(false);
        else
            w->calc_image();
    }
}
