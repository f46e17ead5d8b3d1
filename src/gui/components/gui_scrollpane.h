// Shows one component (the content, not owned) through a view with optional horizontal and
// vertical scrollbars: lays it out at its own size, draws it clipped and shifted, hands it
// events in its own coordinates and keeps its focused child in view.
#pragma once

#include "gui/components/gui_component.h"
#include "gui/components/gui_scrollbar.h"

class loadsave_t;

class gui_scrollpane_t : virtual public gui_component_t {
public:
    gui_scrollpane_t(gui_component_t* comp, bool b_scroll_x = false, bool b_scroll_y = true);
    ~gui_scrollpane_t() override = default;

    // The new content is laid out at the next set_size.
    void set_component(gui_component_t* c) { comp = c; }
    gui_component_t* get_component() const { return comp; }
    void set_show_scroll_x(bool yesno) { b_show_scroll_x = yesno; }
    void set_show_scroll_y(bool yesno) { b_show_scroll_y = yesno; }
    // Without a horizontal bar the vertical bar leaves the bottom corner to the resize gadget.
    void set_size_corner(bool yesno) { b_has_size_corner = yesno; }
    void set_scrollbar_mode(scrollbar_t::visible_mode_t mode);
    void set_scroll_amount_x(sint32 a) { scroll_x.set_scroll_amount(a); }
    void set_scroll_amount_y(sint32 a) { scroll_y.set_scroll_amount(a); }
    void set_scroll_discrete_x(bool yesno) { scroll_x.set_scroll_discrete(yesno); }
    void set_scroll_discrete_y(bool yesno) { scroll_y.set_scroll_discrete(yesno); }

    // Decides which bars show and lays the content out in what is left.
    void set_size(scr_size size) override;
    // Takes the content's maximum size when it fits inside request; returns the size taken.
    scr_size request_size(scr_size request);
    // Sets both knob offsets; the bars limit them.
    void set_scroll_position(int x, int y);
    int get_scroll_x() const { return scroll_x.get_knob_offset(); }
    int get_scroll_y() const { return scroll_y.get_knob_offset(); }
    // Scrolls so that the content's focused component is not wholly hidden.
    void show_focused();
    // Saves or restores the scroll position.
    void rdwr(loadsave_t* file);

    bool is_scroll_x_shown() const { return b_show_scroll_x && scroll_x.is_visible(); }
    bool is_scroll_y_shown() const { return b_show_scroll_y && scroll_y.is_visible(); }
    const scrollbar_t& get_scrollbar_x() const { return scroll_x; }
    const scrollbar_t& get_scrollbar_y() const { return scroll_y; }

    bool is_focusable() override { return comp && comp->is_focusable(); }
    scr_size get_max_size() const override;
    scr_size get_min_size() const override;
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;
    gui_component_t* get_focus() override { return comp ? comp->get_focus() : nullptr; }
    scr_coord get_focus_pos() override;
    // The view in the parent's coordinates, without the shown bars.
    scr_rect get_client() override;

protected:
    // Sets the bars' places, lengths and knobs for a pane of size; keeps their visibility.
    void recalc_sliders(scr_size size);
    // The bars show or hide themselves with their knobs; the pane's layout has the last word.
    void keep_bar_visibility();

    gui_component_t* comp;
    scrollbar_t scroll_x;
    scrollbar_t scroll_y;
    bool b_show_scroll_x : 1;
    bool b_show_scroll_y : 1;
    bool b_has_size_corner : 1;
    scr_size old_comp_size = scr_size::invalid;
    // Which bars the last layout showed.
    bool x_on = false;
    bool y_on = false;
};
