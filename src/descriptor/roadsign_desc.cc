/*
 * Finds a sign's cursor among its children and adds the sign's own values to the checksum.
 */
#include "descriptor/roadsign_desc.h"

#include "descriptor/skin_desc.h"
#include "network/checksum.h"

const skin_desc_t* roadsign_desc_t::get_cursor() const {
    return find_child<skin_desc_t>(3, obj_cursor);
}

// offset_left is not fed in here.
void roadsign_desc_t::calc_checksum(checksum_t* chk) const {
    obj_desc_transport_related_t::calc_checksum(chk);
    chk->input(flags);
    chk->input(min_speed);
}
