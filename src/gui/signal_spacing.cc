/*
 * Edits three values and writes them through to the sign tool on every action. The constructor
 * first loads the company's values from the tool into the static fields and then sets up the
 * controls from them, so that order must stay. Afterwards action_triggered updates the field of
 * the control used and passes all three to the tool together.
 */
#include "gui/signal_spacing.h"

#include "dataobj/translator.h"
#include "gui/components/gui_empty.h"
#include "jortool_build_roadsign.h"

uint8 signal_spacing_frame_t::signal_spacing = 2;
bool signal_spacing_frame_t::remove = true;
bool signal_spacing_frame_t::replace = true;

signal_spacing_frame_t::signal_spacing_frame_t(player_t* player, tool_build_roadsign_t* tool)
    : gui_frame_t(translator::translate("set signal spacing")), player(player), tool(tool),
      signal_label("signal spacing") {
    tool->get_values(player, signal_spacing, remove, replace);
    set_table_layout(3, 0);
    add_component(&signal_label);
    new_component<gui_empty_t>();
    // The step is 1 and the field wraps, so one step up from 50 arrives at 1.
    signal_spacing_inp.init(signal_spacing, tool_build_roadsign_t::MIN_SPACING,
                            tool_build_roadsign_t::MAX_SPACING, 1, true, 3);
    signal_spacing_inp.add_listener(this);
    add_component(&signal_spacing_inp);
    remove_button.init(button_t::square_state, "remove interm. signals");
    remove_button.pressed = remove;
    remove_button.add_listener(this);
    // Spans the three columns that the label, the empty cell and the number field fill in the
    // first row.
    add_component(&remove_button, 3);
    replace_button.init(button_t::square_state, "replace other signals");
    replace_button.pressed = replace;
    replace_button.add_listener(this);
    add_component(&replace_button, 3);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

bool signal_spacing_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &signal_spacing_inp) {
        signal_spacing = (uint8)signal_spacing_inp.get_value();
    } else if (comp == &remove_button) {
        remove = !remove;
        remove_button.pressed = remove;
    } else if (comp == &replace_button) {
        replace = !replace;
        replace_button.pressed = replace;
    }
    tool->set_values(player, signal_spacing, remove, replace);
    return true;
}
