#include "boden/tunnelboden.h"

#include <cstdlib>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"

tunnelboden_t::tunnelboden_t(koord3d pos, slope_t::type sl) : grund_t(pos) {
    set_grund_hang(sl);
}

tunnelboden_t::tunnelboden_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)) {
    set_grund_hang(slope_t::flat);
    rdwr(file);
}

void tunnelboden_t::rdwr(loadsave_t* file) {
    file->start_tag("tunnelboden_t");
    grund_t::rdwr(file);
    if (file->is_version_less(88, 9)) {
        uint32 sl = get_grund_hang();
        file->rdwr_long(sl);
        // Bits 3 and up are the north-west corner.
        if (file->is_loading()) set_grund_hang(slope_from_corner_mask((sl & 7) | (sl >> 3 ? 8 : 0)));
    }
    if (file->is_version_equal(99, 3)) {
        char name[256] = {};
        file->rdwr_str(name, sizeof(name));
    }
    file->end_tag("tunnelboden_t");
}
