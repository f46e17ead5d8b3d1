/*
 * Gives way_obj_desc_t its cursor lookup and checksum, where the child skin type and checksum_t
 * must be complete.
 */
#include "descriptor/way_obj_desc.h"

#include "descriptor/skin_desc.h"
#include "network/checksum.h"

const skin_desc_t* way_obj_desc_t::get_cursor() const {
    return find_child<skin_desc_t>(8, obj_cursor);
}

void way_obj_desc_t::calc_checksum(checksum_t* chk) const {
    obj_desc_transport_related_t::calc_checksum(chk);
    chk->input(own_wtyp);
}
