/*
 * Ties the check box to the signal's guide option: a click leaves the box as it is and only sends
 * a command, and the pressed state changes when update_data reads the signal again.
 */
#include "gui/signal_info.h"

#include "jortool_change_roadsign.h"
#include "jorworld.h"
#include "obj/signal.h"
#include "utils/cbuffer.h"

signal_info_t::signal_info_t(signal_t* signal) : obj_infowin_t(signal), signal(signal) {
    const karte_t* welt = karte_t::world;
    bt.init(button_t::square_state, "Require parent convoy to enter.");
    bt.add_listener(this);
    // Only the owner may change its signal.
    bt.enable(welt && welt->get_active_player() == signal->get_owner());
    add_component(&bt);
    update_data();
    recalc_size();
}

bool signal_info_t::action_triggered(gui_action_creator_t*, value_t) {
    cbuffer_t param;
    // The flag is the wanted state, not the present one: a guide signal sends 0, any other sends
    // 1.
    param.printf("%s,%i,s", signal->get_pos().get_str(), signal->is_guide_signal() ? 0 : 1);
    send_tool(tool_change_roadsign_t::ID, param.get_str());
    return true;
}

void signal_info_t::update_data() {
    bt.pressed = signal->is_guide_signal();
}
