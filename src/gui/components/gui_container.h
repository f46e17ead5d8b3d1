// A component holding child components (not owned): draws them clipped, routes events to them in
// their own coordinates and keeps which child holds the keyboard focus (TAB, Shift-TAB, RETURN,
// ESC; the focus moves on the release of the left button). Each routing walks the children once.
#pragma once

#include "gui/components/gui_component.h"
#include "tpl/vector_tpl.h"

class gui_container_t : virtual public gui_component_t {
public:
    gui_container_t() = default;
    ~gui_container_t() override = default;

    // Appends comp and marks the list changed.
    virtual void add_component(gui_component_t* comp);
    // Removes comp (clearing a focus on it or inside it); a component that is not a child only
    // clears a matching focus.
    virtual void remove_component(gui_component_t* comp);
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;
    // Removes the children from the last to the first, each through remove_component.
    virtual void remove_all();
    // True when at least one child can take the focus.
    bool is_focusable() override;
    gui_component_t* get_focus() override;
    // pos plus the focused child's focus position, scr_coord::invalid without a focused child.
    scr_coord get_focus_pos() override;
    scr_size get_min_size() const override { return get_size(); }
    scr_size get_max_size() const override { return get_size(); }

    // c becomes the focus if it is a child; null clears it. Not while this container routes an event.
    void set_focus(gui_component_t* c);
    // Ends a routing in progress that walks the child list.
    void clear_dirty() { list_dirty = false; }
    const vector_tpl<gui_component_t*>& get_components() const { return components; }

protected:
    vector_tpl<gui_component_t*> components;
    gui_component_t* comp_focus = nullptr;
    bool list_dirty = false;
    bool inside_infowin_event = false;
};
