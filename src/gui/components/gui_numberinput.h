// The integer field: a right-aligned text input between two repeating arrow buttons; the value
// steps within limits by a fixed step, powers of two, one percent or a progressive scale of the
// range. Every accepted value goes to the listeners. Plain data; no allocation.
#pragma once
#include "gui/components/action_listener.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_component.h"
#include "gui/components/gui_textinput.h"

class gui_numberinput_t : public gui_action_creator_t, public gui_component_t, public action_listener_t {
public:
    enum { AUTOLINEAR = 0, POWER2 = -1, PROGRESS = -2 };
    // The progressive scale in half percents of the range.
    static const uint8 percent[8];

    gui_numberinput_t();

    void init(sint32 value, sint32 min, sint32 max, sint32 mode = 1, bool wrap = true, uint16 digits = 5);
    // Clamps and shows v; while the field has the focus the user's own number stays shown.
    void set_value(sint32 v);
    // The value clamped to the limits.
    sint32 get_value() const;
    // The buffer's leading integer; a decimal comma or point ends it ("-0,50" reads 0).
    sint32 get_text_value() const;
    bool check_value(sint32 v) const { return min_value <= v && v <= max_value; }
    // Stores the limits without adjusting the value.
    void set_limits(sint32 min, sint32 max);
    void set_increment_mode(sint32 mode) { step_mode = mode; }
    void wrap_mode(bool yesno) { wrapping = yesno; }
    void enable();
    void disable();
    bool enabled() const { return b_enabled; }
    bool is_focusable() override { return b_enabled && gui_component_t::is_focusable(); }

    sint32 get_next_value() const;
    sint32 get_prev_value() const;

    void set_size(scr_size size) override;
    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    const char* get_text() const { return textbuffer; }
    PIXVAL get_text_color() const { return text_color; }

private:
    // Width of digits characters plus both arrows and the gap.
    scr_coord_val width_for(int digits) const;

    gui_textinput_t textinp;
    button_t bt_left, bt_right;
    sint32 value = 0;
    sint32 min_value = 0;
    sint32 max_value = 9999;
    uint16 digits = 5;
    char textbuffer[20];
    sint32 step_mode = 1;
    PIXVAL text_color;
    bool wrapping : 1;
    bool b_enabled : 1;
};
