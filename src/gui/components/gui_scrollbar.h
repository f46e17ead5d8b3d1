// A vertical or horizontal scrollbar: two arrows, a slider area and a knob showing which part
// (knob size) of a total extent is visible and where (knob offset). Arrows and the wheel step,
// clicks beside the knob page, the knob drags; every change tells the listeners the offset.
#pragma once

#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_component.h"

class scrollbar_t : public gui_action_creator_t, public gui_component_t {
public:
    enum type_t { vertical = 0, horizontal = 1 };
    enum visible_mode_t { show_never = 0, show_always = 1, show_disabled = 2, show_auto = 3 };

    explicit scrollbar_t(type_t type);

    // Only the length follows size; the thickness stays.
    void set_size(scr_size size) override;
    // Sets the visible and the total extent; a changed total scales the offset with it.
    void set_knob(sint32 visible, sint32 total);
    void set_knob_offset(sint32 offset);
    // The offset; in discrete mode lowered to whole steps unless the knob is at the end.
    sint32 get_knob_offset() const;
    sint32 get_knob_size() const { return knob_size; }
    sint32 get_total_size() const { return total_size; }
    // Units per arrow click or wheel notch.
    void set_scroll_amount(sint32 amount) { knob_scroll_amount = amount; }
    void set_scroll_discrete(bool yesno) { knob_scroll_discrete = yesno; }
    void set_visible_mode(visible_mode_t mode) { visible_mode = mode; }
    visible_mode_t get_visible_mode() const { return visible_mode; }
    // Moves the offset by delta (limited); reports a change to the listeners.
    void scroll(sint32 delta);
    // The whole extent is visible.
    bool is_full() const { return full; }
    bool is_dragging() const { return dragging; }
    scr_rect get_knob_area() const { return knobarea; }
    scr_rect get_slider_area() const { return sliderarea; }

    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;

    static constexpr int left_top_arrow_index = 0;
    static constexpr int right_bottom_arrow_index = 1;

private:
    // Places the arrows, the slider area and the knob for the current offset (limited first).
    void reposition_buttons();
    // Moves the offset to new_offset (limited); true when it changed, after telling the listeners.
    bool move_to(sint32 new_offset);
    sint32 max_offset() const { return total_size - knob_size; }

    type_t type;
    visible_mode_t visible_mode = show_auto;
    bool full = false;
    bool dragging = false;
    sint32 knob_offset = 0;
    sint32 knob_size = 10;
    sint32 total_size = 20;
    sint32 knob_scroll_amount;
    bool knob_scroll_discrete = false;
    button_t button_def[2];
    scr_rect knobarea;
    scr_rect sliderarea;
};
