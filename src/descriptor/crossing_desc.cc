/*
 * Feeds the way types as stored, without the low-byte mask of get_waytype, and leaves out the
 * sound number.
 */
#include "descriptor/crossing_desc.h"

#include "network/checksum.h"

void crossing_desc_t::calc_checksum(checksum_t* chk) const {
    chk->input((uint32)waytype1);
    chk->input((uint32)waytype2);
    chk->input(closed_animation_time);
    chk->input(open_animation_time);
    chk->input(topspeed1);
    chk->input(topspeed2);
    chk->input(intro_date);
    chk->input(retire_date);
}
