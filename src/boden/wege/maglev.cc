/*
 * Gives new maglev tracks the default descriptor and loads through the shared track code, with
 * maglev_wt as required type.
 */
#include "boden/wege/maglev.h"

maglev_t::maglev_t() : schiene_t() {
    set_desc(default_maglev);
}

maglev_t::maglev_t(loadsave_t* file) : schiene_t() {
    rdwr(file);
}

void maglev_t::rdwr(loadsave_t* file) {
    rdwr_own_track(file, maglev_wt, "No maglev way available", "maglev_t::rwdr()",
                   "Unknown way replaced by maglev %s (old_max_speed %i)");
}
