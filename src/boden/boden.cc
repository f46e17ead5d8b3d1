#include "boden/boden.h"

#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "jordebug.h"

boden_t::boden_t(koord3d pos, slope_t::type sl) : grund_t(pos) {
    set_grund_hang(sl);
}

boden_t::boden_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)) {
    rdwr(file);
}

const char* boden_t::get_name() const {
    if (const weg_t* w = get_weg_nr(0)) return w->get_name();
    return "Boden";
}

void boden_t::rdwr(loadsave_t* file) {
    grund_t::rdwr(file);
    if (file->is_version_less(110, 1) || file->is_error()) return;
    if (file->is_saving()) {
        // Trees are written only by a server for a ground without ways; the tree kind adds them.
        file->wr_obj_id(-1);
        return;
    }
    for (int n = 0;; n++) {
        const sint16 id = file->rd_obj_id();
        if (id == -1 || file->is_error()) break;
        if (n >= objlist_t::MAX_OBJECTS) {
            file->set_error("boden_t::boden_t()", "too many trees at %s", get_pos().get_str());
            break;
        }
        sint32 age = 0;
        file->rdwr_long(age);
        dbg->warning("boden_t::boden_t()", "Could not restore tree type %i at (%s)", id, get_pos().get_str());
    }
}
