/*
 * Edits a bounded integer through typed text, arrow buttons, mouse wheel and cursor keys. The
 * arrows and the text input report to action_triggered, while infowin_event handles wheel and keys
 * itself and passes other input to the text field. Both paths end in set_value, which brings
 * number, text and colour into line, and both tell the listeners only about numbers within the
 * limits. While the field has the focus, value may lie outside the limits, so callers read it
 * through get_value, which clamps.
 */
#include "gui/components/gui_numberinput.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jorsys.h"

const uint8 gui_numberinput_t::percent[8] = {0, 1, 5, 10, 20, 50, 100, 200};

namespace {

// Shifts both the pointer and the click position by the child's place, giving the event in the
// child's own coordinates.
event_t moved(const event_t* ev, scr_coord by) {
    event_t t = *ev;
    t.mx -= by.x;
    t.my -= by.y;
    t.cx -= by.x;
    t.cy -= by.y;
    return t;
}

bool is_mouse(const event_t* ev) {
    return ev->ev_class >= EV_PRESS && ev->ev_class <= EV_REPEAT;
}

// Takes 64 bits so that callers can add or subtract a step near the ends of sint32 first and limit
// the result afterwards.
sint32 clamp(sint64 v, sint32 lo, sint32 hi) {
    return v < lo ? lo : (v > hi ? hi : (sint32)v);
}

// Expects a value that is not negative; 0 counts as one digit.
int decimal_digits(sint64 v) {
    int n = 1;
    while (v >= 10) {
        v /= 10;
        n++;
    }
    return n;
}

// Static storage keeps the text in place after draw returns; all number fields share it.
char tooltip_buffer[256];

} // namespace

gui_numberinput_t::gui_numberinput_t() : gui_component_t(true), wrapping(true), b_enabled(true) {
    bt_left.set_typ(button_t::repeatarrowleft);
    bt_right.set_typ(button_t::repeatarrowright);
    bt_left.add_listener(this);
    bt_right.add_listener(this);
    textinp.add_listener(this);
    textinp.set_alignment(ALIGN_RIGHT);
    textinp.set_color(gui_theme_t::gui_color_edit_text);
    text_color = gui_theme_t::gui_color_edit_text;
    // An empty buffer makes the next set_value write its number. Without that test a first value
    // of 0 would never appear, since empty text also reads as 0.
    textbuffer[0] = 0;
    textinp.set_text(textbuffer, sizeof(textbuffer));
    set_size(scr_size(gui_theme_t::gui_button_size.w, gui_theme_t::gui_edit_size.h));
}

void gui_numberinput_t::init(sint32 v, sint32 min, sint32 max, sint32 mode, bool wrap, uint16 d) {
    // The limits must be in place before the value: with the initial 0 to 9999, an unfocused field
    // would cut 20000 down to 9999.
    set_limits(min, max);
    set_value(v);
    set_increment_mode(mode);
    digits = d;
    wrap_mode(wrap);
}

void gui_numberinput_t::set_limits(sint32 min, sint32 max) {
    min_value = min;
    max_value = max;
}

void gui_numberinput_t::set_value(sint32 v) {
    value = clamp(v, min_value, max_value);
    // With the focus the number stays as entered: with limits 10 to 100, the 5 typed on the way to
    // 50 is kept instead of jumping to 10.
    const sint32 shown = win_get_focus() == this ? v : value;
    // The text is rewritten only when it reads as another number, so a typed "007" stays while the
    // value is 7.
    if ((unsigned char)textbuffer[0] < ' ' || get_text_value() != shown) {
        snprintf(textbuffer, sizeof(textbuffer), "%d", (int)shown);
        textinp.set_text(textbuffer, sizeof(textbuffer));
    }
    // A number outside the limits, possible here only with the focus, is shown in a different
    // colour.
    if (check_value(shown)) {
        text_color = b_enabled ? gui_theme_t::gui_color_edit_text : gui_theme_t::gui_color_edit_text_disabled;
    } else {
        text_color = color_idx_to_rgb(131);
    }
    textinp.set_color(text_color);
    value = shown;
}

sint32 gui_numberinput_t::get_value() const {
    // Needed because value can be outside the limits, after typing or after set_limits.
    return clamp(value, min_value, max_value);
}

sint32 gui_numberinput_t::get_text_value() const {
    // strtol stops at the decimal separator; out-of-range text saturates instead of overflowing.
    const long v = strtol(textbuffer, nullptr, 10);
    return clamp(v, INT32_MIN, INT32_MAX);
}

void gui_numberinput_t::enable() {
    b_enabled = true;
    textinp.set_focusable(true);
    bt_left.enable();
    bt_right.enable();
}

void gui_numberinput_t::disable() {
    b_enabled = false;
    textinp.set_focusable(false);
    bt_left.disable();
    bt_right.disable();
}

sint32 gui_numberinput_t::get_next_value() const {
    const sint64 v = value;
    // At the maximum the value wraps to the minimum if allowed; a typed number above the maximum
    // first comes back to the maximum.
    if (v >= max_value) return (wrapping && v == max_value) ? min_value : max_value;
    if (step_mode > 0) {
        const sint64 s = step_mode;
        // Steps up to the next multiple of the step, not simply by the step: with step 5, 12 goes
        // to 15 and 15 to 20.
        return clamp(s * ((v + s) / s), min_value, max_value);
    }
    const sint64 range = (sint64)max_value - min_value;
    switch (step_mode) {
    case AUTOLINEAR: {
        // One hundredth of the range but at least 1: a range of 9999 steps by 99, a range of 50 by
        // 1.
        const sint64 step = range / 100 > 1 ? range / 100 : 1;
        return clamp(v + step, min_value, max_value);
    }
    case POWER2:
        for (int i = 0; i <= 30; i++) {
            const sint64 power = (sint64)1 << i;
            // The first power above the value, so 5 and 8 go to 8 and 16. If that power does not
            // exceed the minimum, the minimum is taken: a typed 5 with minimum 10 finds 8 and
            // gives 10.
            if (power > v) return min_value >= power ? min_value : clamp(power, INT32_MIN, max_value);
        }
        return max_value;
    case PROGRESS: {
        const sint64 d = v - min_value;
        for (int k = 0; k < 8; k++) {
            // The marks are measured from the minimum. With limits 0 to 200 the amounts equal the
            // table entries, so 7 goes up to 10; get_prev_value takes it down to 5.
            const sint64 amount = percent[k] * range / 200;
            if (amount > d) return clamp(min_value + amount, min_value, max_value);
        }
        return max_value;
    }
    default:
        return clamp(v + 1, min_value, max_value);
    }
}

sint32 gui_numberinput_t::get_prev_value() const {
    const sint64 v = value;
    if (v <= min_value) return (wrapping && v == min_value) ? max_value : min_value;
    // Going down subtracts the plain step without seeking a multiple: with step 5, 12 goes to 7.
    if (step_mode > 0) return clamp(v - step_mode, min_value, max_value);
    const sint64 range = (sint64)max_value - min_value;
    switch (step_mode) {
    case AUTOLINEAR: {
        const sint64 step = range / 100 > 1 ? range / 100 : 1;
        return clamp(v - step, min_value, max_value);
    }
    case POWER2:
        for (int i = 30; i >= 0; i--) {
            const sint64 power = (sint64)1 << i;
            // The largest power strictly below the value, so 8 goes to 4; from 1 or less no power
            // fits and the minimum is returned.
            if (power < v) return min_value >= power ? min_value : clamp(power, INT32_MIN, max_value);
        }
        return min_value;
    case PROGRESS: {
        const sint64 d = v - min_value;
        for (int k = 7; k >= 0; k--) {
            const sint64 amount = percent[k] * range / 200;
            if (amount < d) return clamp(min_value + amount, min_value, max_value);
        }
        return min_value;
    }
    default:
        return clamp(v - 1, min_value, max_value);
    }
}

void gui_numberinput_t::set_size(scr_size s) {
    gui_component_t::set_size(s);
    bt_left.set_pos(scr_coord(0, (s.h - bt_left.get_size().h) / 2));
    // The text input gets the width left by both arrows and the gap. Each part is aligned to the
    // one before it, so the text must have its size and place before the right arrow is set.
    const scr_coord_val w = s.w - bt_left.get_size().w - bt_right.get_size().w - gui_theme_t::gui_hspace;
    textinp.set_size(scr_size(w, s.h));
    textinp.align_to(&bt_left, ALIGN_EXTERIOR_H | ALIGN_LEFT | ALIGN_CENTER_V,
                     scr_coord(gui_theme_t::gui_hspace / 2, 0));
    bt_right.align_to(&textinp, ALIGN_EXTERIOR_H | ALIGN_LEFT | ALIGN_CENTER_V,
                      scr_coord(gui_theme_t::gui_hspace / 2, 0));
}

scr_coord_val gui_numberinput_t::width_for(int n) const {
    return (scr_coord_val)(display_get_char_max_width("+-/0123456789") * n + bt_left.get_min_size().w +
                           bt_right.get_min_size().w + gui_theme_t::gui_hspace);
}

scr_size gui_numberinput_t::get_min_size() const {
    const scr_coord_val h = std::max<scr_coord_val>(
        std::max(bt_left.get_min_size().h, bt_right.get_min_size().h), large_font_total_height + 4);
    return scr_size(width_for(digits), h);
}

scr_size gui_numberinput_t::get_max_size() const {
    // Negated in 64 bits, because the lowest sint32 has no positive counterpart in 32 bits.
    const sint64 a = max_value < 0 ? -(sint64)max_value : max_value;
    const sint64 b = min_value < 0 ? -(sint64)min_value : min_value;
    // Room for the longest limit: limits -20000 to 500 with digits 3 give five characters. The
    // sign is not counted.
    const int n = std::max<int>(digits, decimal_digits(a > b ? a : b));
    return scr_size(width_for(n), get_min_size().h);
}

bool gui_numberinput_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &textinp) {
        // A typed number outside the limits is stored and coloured, but the listeners do not hear
        // of it.
        set_value(get_text_value());
        if (check_value(value)) call_listeners((long)value);
    } else if (comp == &bt_left || comp == &bt_right) {
        const sint32 next = comp == &bt_left ? get_prev_value() : get_next_value();
        // At a limit without wrapping the step returns the same value, and nothing is reported.
        if (next != value) {
            set_value(next);
            if (check_value(value)) call_listeners((long)value);
        }
    }
    return false;
}

bool gui_numberinput_t::infowin_event(const event_t* ev) {
    if (is_mouse(ev) && ev->ev_code == BUTTON_LEFT) {
        if (bt_left.getroffen(ev->cx, ev->cy)) {
            // The arrow's answer comes back through action_triggered, so the value is not touched
            // here.
            const event_t t = moved(ev, bt_left.get_pos());
            return bt_left.infowin_event(&t);
        }
        if (bt_right.getroffen(ev->cx, ev->cy)) {
            const event_t t = moved(ev, bt_right.get_pos());
            return bt_right.infowin_event(&t);
        }
    }
    sint32 candidate = value;
    bool handled = false;
    bool to_text = false;
    if (ev->ev_class == EV_PRESS && (ev->ev_code == BUTTON_WHEEL_UP || ev->ev_code == BUTTON_WHEEL_DOWN)) {
        candidate = ev->ev_code == BUTTON_WHEEL_UP ? get_next_value() : get_prev_value();
        // A notch that cannot change the value, as at the maximum without wrapping, is offered to
        // the text input instead.
        to_text = candidate == value;
    } else if (ev->ev_class == EV_KEYBOARD) {
        const uint32 c = ev->ev_code;
        if (c == KEYCODE_UP) {
            candidate = get_next_value();
        } else if (c == KEYCODE_DOWN) {
            candidate = get_prev_value();
        } else if (c == 1 || c == 3 || c == KEYCODE_BACKSPACE || c == KEYCODE_TAB || c == 22 || c == 24 ||
                   (c >= '0' && c <= '9') || c == KEYCODE_DELETE || c == KEYCODE_RIGHT || c == KEYCODE_LEFT ||
                   c == KEYCODE_HOME || c == KEYCODE_END || (c == '-' && min_value < 0)) {
            to_text = true;
        } else {
            return false;
        }
    } else {
        to_text = true;
    }
    if (to_text) {
        const event_t t = moved(ev, textinp.get_pos());
        handled = textinp.infowin_event(&t);
        // The text is read again after the input has dealt with the event. If action_triggered has
        // already taken the number over, it equals value here and is not reported twice.
        candidate = get_text_value();
    }
    if (candidate != value) {
        set_value(candidate);
        if (check_value(value)) {
            call_listeners((long)value);
            handled = true;
        }
    }
    return handled;
}

void gui_numberinput_t::draw(scr_coord offset) {
    const scr_coord at = pos + offset;
    bt_left.draw(at);
    textinp.display_with_focus(at, win_get_focus() == this);
    bt_right.draw(at);
    const scr_coord mouse(get_mouse_x(), get_mouse_y());
    // The hit test works in the parent's coordinates, so the drawing offset is taken off the mouse
    // position.
    if (getroffen(mouse.x - offset.x, mouse.y - offset.y)) {
        // A translation must keep two integer placeholders, the minimum first.
        snprintf(tooltip_buffer, sizeof(tooltip_buffer),
                 translator::translate("enter a value between %i and %i"), (int)min_value, (int)max_value);
        win_set_tooltip(mouse.x + 16, at.y + size.h + 12, tooltip_buffer, this);
    }
}
