// A small map picture (such as the preview of a new world) in a bevelled 64 x 64 frame. The
// picture is one RGB565 pixel per map cell, owned by the caller; drawing copies it once.
#pragma once

#include "display/jorgraph.h"
#include "gui/components/gui_component.h"
#include "tpl/array2d_tpl.h"

class gui_map_preview_t : public gui_component_t {
public:
    static constexpr scr_coord_val SIZE = 64;

    gui_map_preview_t();

    // The picture to show (not owned); null shows the empty frame.
    void set_map_data(const array2d_tpl<PIXVAL>* data) { map_data = data; }

    scr_size get_min_size() const override { return scr_size(SIZE, SIZE); }
    scr_size get_max_size() const override { return scr_size(SIZE, SIZE); }
    void draw(scr_coord offset) override;

private:
    const array2d_tpl<PIXVAL>* map_data = nullptr;
};
