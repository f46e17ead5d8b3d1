/*
 * Sets the rectangle size; a restart also drops placements pending around the old offset.
 */
#include "finder/pos_list_wh.h"

pos_list_wh_t::pos_list_wh_t(sint16 radius, sint16 w_, sint16 h_) : pos_list_t(radius), w(w_), h(h_) {}

void pos_list_wh_t::restart(sint16 w_, sint16 h_) {
    pos_list_t::restart();
    w = w_;
    h = h_;
    dx = 0;
    dy = 0;
}
