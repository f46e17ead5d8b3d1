// A thin bar filled in one or more colours up to caller-owned values against a base (100 %),
// horizontal or vertical; values above the base draw as the base. A few box fills per draw.
#pragma once

#include "display/jorgraph.h"
#include "gui/components/gui_component.h"
#include "tpl/slist_tpl.h"

class gui_speedbar_t : public gui_component_t {
public:
    struct info_t {
        PIXVAL color;
        const sint32* value; // caller-owned
        sint32 last;
    };

    gui_speedbar_t() = default;

    // Puts the value first, so the value added last is drawn first.
    void add_color_value(const sint32* value, PIXVAL color);
    // The value that fills the bar; 0 counts as 1.
    void set_base(sint32 base);
    sint32 get_base() const { return base; }
    void set_vertical(bool yesno) { vertical = yesno; }

    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    void draw(scr_coord offset) override;

private:
    slist_tpl<info_t> values;
    sint32 base = 100;
    bool vertical = false;
};
