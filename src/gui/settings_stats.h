// The row machinery shared by the six tabs of the settings editor: number inputs labelled with
// their configuration key, checkboxes and dividers. A tab walks one row list both to build (init)
// and to write back (read), so the two stay in step; the write-back stores only rows changed.
#pragma once

#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_numberinput.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

class settings_t;

class settings_stats_t {
public:
    virtual ~settings_stats_t();

    // Greys every row out, so the tab only shows its values.
    void disable_rows();
    const slist_tpl<gui_numberinput_t*>& get_numinp() const { return numinp; }
    const slist_tpl<button_t*>& get_buttons() const { return button; }
    bool is_new_world() const { return new_world; }

protected:
    // Set at the start of each build: whether the new-world dialog is open, which adds its rows.
    bool new_world = false;
    slist_tpl<gui_numberinput_t*> numinp;
    slist_tpl<button_t*> button;

    // Opens a build (build true) or a write-back pass over the rows of container.
    void begin_pass(gui_aligned_container_t* container, bool build);
    // Closes a build: the table, the size, the settled component list.
    void end_pass();
    bool building() const { return is_building; }

    // A number row on field (any integer type); the value is clamped into lo..hi in 64 bits before it
    // reaches the input. Returns true when the pass stored a changed value.
    template <class T>
    bool num_row(T& field, const char* key, sint64 lo, sint64 hi, sint32 mode, bool wrap) {
        sint64 v = (sint64)field;
        if (!number(v, key, lo, hi, mode, wrap)) return false;
        field = (T)v;
        return true;
    }
    // A checkbox row on field: ticked when non-zero; a changed box stores 1 or 0.
    template <class T>
    bool check_row(T& field, const char* key) {
        bool on = field != 0;
        if (!checkbox(on, key)) return false;
        field = (T)(on ? 1 : 0);
        return true;
    }
    // A cost row: amounts in negative hundredths, shown as whole units.
    bool cost_row(sint64& amount, const char* key, sint64 lo, sint64 hi, sint32 mode);
    void separator();

    // The shared core: while building, shows v and keeps it; while storing, sets v and returns true
    // when the input moved away from what it showed.
    bool number(sint64& v, const char* key, sint64 lo, sint64 hi, sint32 mode, bool wrap);
    bool checkbox(bool& on, const char* key);

private:
    gui_aligned_container_t* target = nullptr;
    bool is_building = false;
    // What each row showed when built, in the order of numinp and button.
    vector_tpl<sint32> shown_values;
    vector_tpl<bool> shown_states;
    slist_tpl<gui_numberinput_t*>::iterator next_input;
    slist_tpl<button_t*>::iterator next_button;
    uint32 input_index = 0, button_index = 0;
};
