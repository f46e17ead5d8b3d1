// A component that draws nothing and measures like the component it refers to (or zero): a
// spacer, or the marker a grid stores for each further column a cell spans.
#pragma once

#include "gui/components/gui_component.h"

class gui_empty_t : public gui_component_t {
public:
    explicit gui_empty_t(gui_component_t* ref = nullptr) : ref(ref) {}
    void set_ref(gui_component_t* r) { ref = r; }
    void draw(scr_coord) override {}
    scr_size get_min_size() const override { return ref ? ref->get_min_size() : scr_size(0, 0); }
    scr_size get_max_size() const override { return ref ? ref->get_max_size() : scr_size(0, 0); }

private:
    gui_component_t* ref;
};
