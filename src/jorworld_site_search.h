// The sites of new towns as karte_t::find_squares lists them, taken into a flat array: a caller
// that takes many sites needs no list node for each. Judges every square of the map once.
#pragma once

#include <vector>

#include "jorworld.h"

// The sites find_squares(w, h, cl, old_x, old_y) lists, appended to out in the list's order.
void find_sites(karte_t& world, sint16 w, sint16 h, climate_bits cl, sint16 old_x, sint16 old_y,
                std::vector<koord>& out);
