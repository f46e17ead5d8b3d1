#include "gui/onewaysign_info.h"

#include "jortool_change_roadsign.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "utils/cbuffer.h"

onewaysign_info_t::onewaysign_info_t(roadsign_t* sign) : obj_infowin_t(sign), sign(sign) {
    static const char* const labels[2] = {"Left", "Right"};
    // Only the owner may change its sign.
    const karte_t* welt = karte_t::world;
    const bool mine = welt && welt->get_active_player() == sign->get_owner();
    for (int i = 0; i < 2; i++) {
        direction[i].init(button_t::square_state, labels[i]);
        direction[i].add_listener(this);
        direction[i].enable(mine);
        add_component(&direction[i]);
    }
    update_data();
    recalc_size();
}

bool onewaysign_info_t::action_triggered(gui_action_creator_t* comp, value_t) {
    uint8 lanes = sign->get_lane_affinity();
    if (comp == &direction[0]) lanes ^= 1;
    if (comp == &direction[1]) lanes ^= 2;
    cbuffer_t param;
    param.printf("%s,%i,r", sign->get_pos().get_str(), (int)lanes);
    send_tool(tool_change_roadsign_t::ID, param.get_str());
    return true;
}

void onewaysign_info_t::update_data() {
    direction[0].pressed = sign->get_lane_affinity() & 1;
    direction[1].pressed = sign->get_lane_affinity() & 2;
}
