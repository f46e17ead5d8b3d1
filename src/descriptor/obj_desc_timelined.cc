/*
 * Feeds the two timeline months into a checksum, introduction first.
 */
#include "descriptor/obj_desc_timelined.h"

#include "network/checksum.h"

void obj_desc_timelined_t::calc_checksum(checksum_t* chk) const {
    chk->input(intro_date);
    chk->input(retire_date);
}
