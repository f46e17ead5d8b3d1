// The "Capacity:" line of the depot window: passenger, mail and goods totals of the selected
// convoy, each followed by its skin symbol. Draws three texts and three images a frame.
#pragma once

#include "gui/components/gui_container.h"

class depot_convoi_capacity_t : public gui_container_t {
public:
    void set_totals(uint32 pax, uint32 mail, uint32 goods);
    uint32 get_total_pax() const { return total_pax; }
    uint32 get_total_mail() const { return total_mail; }
    uint32 get_total_goods() const { return total_goods; }
    void draw(scr_coord offset) override;

private:
    uint32 total_pax = 0;
    uint32 total_mail = 0;
    uint32 total_goods = 0;
};
