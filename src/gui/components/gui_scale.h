// The minimap's colour scale: the ten severity colours side by side over the component's width.
#pragma once

#include "gui/components/gui_component.h"

class gui_scale_t : public gui_component_t {
public:
    scr_size get_min_size() const override { return scr_size(0, 9); }
    scr_size get_max_size() const override { return scr_size(scr_size::inf.w, 9); }
    void draw(scr_coord offset) override;
};
