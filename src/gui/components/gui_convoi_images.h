// The vehicles of a convoy side by side, each overlapping the one before by a third of its
// width and all centred vertically, in their owner's colours. Measuring walks the vehicles.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/gui_component.h"

class gui_convoi_images_t : public gui_component_t {
public:
    explicit gui_convoi_images_t(convoihandle_t cnv) : cnv(cnv) {}

    // The picture's size; drawn at offset plus the own position when display is set.
    scr_size draw_vehicles(scr_coord offset, bool display) const;
    scr_size get_min_size() const override { return draw_vehicles(scr_coord(0, 0), false); }
    scr_size get_max_size() const override { return get_min_size(); }
    void draw(scr_coord offset) override { draw_vehicles(offset, true); }

private:
    convoihandle_t cnv;
};
