/*
 * Creates one preview marker, hangs it on the ground and records it in the caller's list, which is
 * needed to find it again for removal.
 */
#include "jortool_land_marker.h"

#include <algorithm>

#include "boden/grund.h"
#include "dataobj/ribi.h"
#include "descriptor/ground_desc.h"
#include "obj/zeiger.h"

namespace {
image_id marker_image(int list) {
    return ground_desc_t::marker ? ground_desc_t::marker->get_image((uint16)list, 0) : IMG_EMPTY;
}
} // namespace

void land_marker::mark(grund_t* gr, slist_tpl<zeiger_t*>& list) {
    const slope_t::type s = gr->get_grund_hang();
    const slope_t::type w = gr->get_weg_hang();
    const int sw = std::max(slope_t::corner_sw(s), slope_t::corner_sw(w));
    const int ne = std::max(slope_t::corner_ne(s), slope_t::corner_ne(w));
    const int nw = std::max(slope_t::corner_nw(s), slope_t::corner_nw(w));
    zeiger_t* z = new zeiger_t(gr->get_pos(), nullptr);
    z->set_foreground_image(marker_image(s % 27));
    // The corner heights form a base 3 number above the 27 front images: sw 1, ne 0, nw 2 gives 27
    // + 1 + 0 + 18 = 46.
    z->set_image(marker_image(27 + sw + 3 * ne + 9 * nw));
    gr->obj_add(z);
    list.append(z);
}
