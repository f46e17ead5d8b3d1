/*
 * Shows one speed field and four tick boxes for a computer player and writes each change to it at
 * once. The constructor fills the controls from the player and probes the kinds through query and
 * set, which turn a kind number into the matching call. Later input arrives in action_triggered,
 * which first asks live_ai whether the slot still holds the same player and only then writes.
 */
#include "gui/ai_option.h"

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorworld.h"
#include "player/ai.h"

namespace {

// The order must match ROAD, RAIL, SHIP, AIR, as the loops use one number for the key, the box and
// the kind.
const char* const kind_keys[ai_option_t::KINDS] = {"road vehicle", "rail car", "water vehicle", "airplane"};

bool query(const ai_t* ai, int kind) {
    switch (kind) {
    case ai_option_t::ROAD:
        return ai->has_road_transport();
    case ai_option_t::RAIL:
        return ai->has_rail_transport();
    case ai_option_t::SHIP:
        return ai->has_ship_transport();
    default:
        return ai->has_air_transport();
    }
}

void set(ai_t* ai, int kind, bool yes) {
    switch (kind) {
    case ai_option_t::ROAD:
        ai->set_road_transport(yes);
        break;
    case ai_option_t::RAIL:
        ai->set_rail_transport(yes);
        break;
    case ai_option_t::SHIP:
        ai->set_ship_transport(yes);
        break;
    default:
        ai->set_air_transport(yes);
        break;
    }
}

// Presses the box by the kind's flag and tries the opposite: a kind that cannot be switched off
// disables its box; one that can change is put back.
void ai_button_test(button_t& button, ai_t* ai, int kind) {
    const bool was = query(ai, kind);
    button.pressed = was;
    set(ai, kind, !was);
    if (query(ai, kind) == was) {
        if (was) button.disable();
    } else {
        set(ai, kind, was);
    }
}

} // namespace

// The cast gives null for a null player or one that is not an ai_t; the window still opens, with
// speed 25 and its controls disabled.
ai_option_t::ai_option_t(player_t* player)
    : gui_frame_t(translator::translate("Configure AI"), player), player(player),
      slot(player ? player->get_player_nr() : 0), ai(dynamic_cast<ai_t*>(player)) {
    set_table_layout(1, 0);
    const bool network = env_t::networkmode;
    if (network) new_component<gui_label_t>("AI options are kept on one machine: not in network games");
    new_component<gui_label_t>("construction speed", gui_theme_t::gui_color_text);
    construction_speed.init(ai ? ai->get_construction_speed() : 25, 25, 1000000, gui_numberinput_t::POWER2,
                            false, 5);
    construction_speed.add_listener(this);
    add_component(&construction_speed);
    for (int k = 0; k < KINDS; k++) {
        buttons[k].init(button_t::square_state, kind_keys[k]);
        if (ai) ai_button_test(buttons[k], ai, k);
        buttons[k].add_listener(this);
        add_component(&buttons[k]);
    }
    if (network || !ai) {
        construction_speed.disable();
        for (button_t& b : buttons) b.disable();
    }
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// Compares addresses only and does not read through player, which may be deleted by then.
ai_t* ai_option_t::live_ai() const {
    if (!ai || !welt || welt->get_player(slot) != player) return nullptr;
    return ai;
}

bool ai_option_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    if (env_t::networkmode) return true;
    ai_t* live = live_ai();
    if (!live) {
        destroy_win(this);
        return true;
    }
    if (comp == &construction_speed) {
        live->set_construction_speed((sint32)v.i);
        return true;
    }
    for (int k = 0; k < KINDS; k++) {
        if (comp != &buttons[k]) continue;
        set(live, k, !buttons[k].pressed);
        // The box shows what the player reports after the call, not what was clicked: a refused
        // change leaves it as it was.
        buttons[k].pressed = query(live, k);
    }
    return true;
}
