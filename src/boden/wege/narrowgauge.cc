/*
 * Gives new narrow-gauge tracks the default descriptor and loads through the shared track code,
 * with narrowgauge_wt as the required type.
 */
#include "boden/wege/narrowgauge.h"

narrowgauge_t::narrowgauge_t() : schiene_t() {
    set_desc(default_narrowgauge);
}

narrowgauge_t::narrowgauge_t(loadsave_t* file) : schiene_t() {
    rdwr(file);
}

void narrowgauge_t::rdwr(loadsave_t* file) {
    rdwr_own_track(file, narrowgauge_wt, "No narrowgauge way available", "narrowgauge_t::rwdr()",
                   "Unknown way replaced by narrow gauge %s (old_max_speed %i)");
}
