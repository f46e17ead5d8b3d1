/*
 * Extends the timeline checksum with costs, way type, speed and axle load, after the dates.
 */
#include "descriptor/obj_desc_transport_related.h"

#include "network/checksum.h"

void obj_desc_transport_related_t::calc_checksum(checksum_t* chk) const {
    obj_desc_timelined_t::calc_checksum(chk);
    chk->input(maintenance);
    chk->input(price);
    chk->input(wtyp);
    chk->input(topspeed);
    chk->input(axle_load);
}
