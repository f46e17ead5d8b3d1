// The rows of the goods list: colour, name, revenue at a speed bonus, speed bonus, category and
// weight per goods. Every refill deletes and rebuilds all rows (six widgets a goods).
#pragma once

#include "gui/components/gui_aligned_container.h"
#include "tpl/vector_tpl.h"

class goods_desc_t;

class goods_stats_t : public gui_aligned_container_t {
public:
    // One row per descriptor in list order; bonus is the speed in percent of the average speed.
    void update_goodslist(vector_tpl<const goods_desc_t*> goods, int bonus);

    // The revenue in hundredths per unit and tile times 3000 (value x bonus factor).
    static sint64 revenue(const goods_desc_t* desc, int bonus);
};
