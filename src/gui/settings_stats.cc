/*
 * Keeps the rows of a settings tab and matches them to fields by position. In a build, each
 * number() or checkbox() call adds one component and remembers the value it shows; in a
 * write-back, the same call takes the next component and compares it with that value. Number rows
 * and checkboxes have separate cursors, so the order of calls matters within each kind.
 */
#include "gui/settings_stats.h"

#include <algorithm>

#include "gui/components/gui_divider.h"
#include "gui/components/gui_label.h"
#include "gui/jorwin.h"

settings_stats_t::~settings_stats_t() {
    numinp.clear();
    button.clear();
}

void settings_stats_t::disable_rows() {
    for (gui_numberinput_t* inp : numinp) inp->disable();
    for (button_t* b : button) b->disable();
}

void settings_stats_t::begin_pass(gui_aligned_container_t* container, bool build) {
    target = container;
    is_building = build;
    if (build) {
        // Taken only at a build, so a write-back still expects the rows that were built, even if
        // the new-world dialog has closed since.
        new_world = win_get_magic(magic_welt_gui_t) != nullptr;
        numinp.clear();
        button.clear();
        shown_values.clear();
        shown_states.clear();
        container->remove_all();
        container->set_table_layout(1, 0);
        container->add_table(2, 0);
    }
    next_input = numinp.begin();
    next_button = button.begin();
    input_index = button_index = 0;
}

void settings_stats_t::end_pass() {
    if (is_building) {
        target->end_table();
        target->set_size(target->get_min_size());
        target->clear_dirty();
    }
    is_building = false;
}

bool settings_stats_t::number(sint64& v, const char* key, sint64 lo, sint64 hi, sint32 mode, bool wrap) {
    if (is_building) {
        lo = std::clamp<sint64>(lo, INT32_MIN, INT32_MAX);
        hi = std::clamp<sint64>(hi, lo, INT32_MAX);
        const sint32 shown = (sint32)std::clamp(v, lo, hi);
        gui_numberinput_t* inp = target->new_component<gui_numberinput_t>();
        inp->init(shown, (sint32)lo, (sint32)hi, mode, wrap, 5);
        numinp.append(inp);
        shown_values.append(inp->get_value());
        target->new_component<gui_label_t>()->set_text_pointer(key, true);
        return false;
    }
    if (next_input == numinp.end()) return false;
    const sint32 now = (*next_input)->get_value();
    ++next_input;
    // The index moves on even when nothing changed, or the later rows would be compared with the
    // wrong values.
    if (now == shown_values[input_index++]) return false;
    v = now;
    return true;
}

bool settings_stats_t::checkbox(bool& on, const char* key) {
    if (is_building) {
        button_t* b = target->new_component_span<button_t>(2);
        b->init(button_t::square_automatic, key);
        b->pressed = on;
        button.append(b);
        shown_states.append(on);
        return false;
    }
    if (next_button == button.end()) return false;
    const bool now = (*next_button)->pressed;
    ++next_button;
    if (now == shown_states[button_index++]) return false;
    on = now;
    return true;
}

bool settings_stats_t::cost_row(sint64& amount, const char* key, sint64 lo, sint64 hi, sint32 mode) {
    // An amount of -12345 shows as 123. Left alone it stays -12345, with its 45 hundredths;
    // changed to 200 it becomes -20000.
    sint64 units = -(amount / 100);
    if (!number(units, key, lo, hi, mode, false)) return false;
    amount = units * -100;
    return true;
}

void settings_stats_t::separator() {
    if (is_building) target->new_component_span<gui_divider_t>(2);
}
