// A packet of goods or passengers on its way through the network; so far only the
// table from goods index to goods kind, which the goods registry fills.
#pragma once

#include "jortypes.h"

class goods_desc_t;

class ware_t {
public:
    // Goods index to descriptor; index 2 (no freight) and unused indices map to null.
    static const goods_desc_t* index_to_desc[256];
};
