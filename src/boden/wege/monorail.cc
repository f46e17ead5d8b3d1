/*
 * Gives new monorail tracks the default descriptor and loads through the shared track code, with
 * monorail_wt as the required type.
 */
#include "boden/wege/monorail.h"

monorail_t::monorail_t() : schiene_t() {
    set_desc(default_monorail);
}

monorail_t::monorail_t(loadsave_t* file) : schiene_t() {
    rdwr(file);
}

void monorail_t::rdwr(loadsave_t* file) {
    rdwr_own_track(file, monorail_wt, "No monorail way available", "monorail_t::rwdr()",
                   "Unknown way replaced by monorail %s (old_max_speed %i)");
}
