// Preview markers of the land tools: a cursor object on a ground whose front image follows the
// ground's slope and whose back image the higher of ground and way slope at each corner.
#pragma once

#include "tpl/slist_tpl.h"

class grund_t;
class zeiger_t;

namespace land_marker {
// Puts a new unowned marker on gr and appends it to list, which owns it.
void mark(grund_t* gr, slist_tpl<zeiger_t*>& list);
} // namespace land_marker
