/*
 * Shows the two direction masks of a sign as check boxes, built once in the constructor, and turns
 * the owner's click into a tool call carrying the changed byte.
 */
#include "gui/privatesign_info.h"

#include "jortool_change_traffic_light.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"

namespace {
// Slots 0 to 7 are the bits of the ns byte, slots 8 to 14 bits 0 to 6 of the ow byte, so slot 9 is
// bit 1 of ow.
uint16 mask_of(const roadsign_t* sign) {
    return (uint16)(sign->get_ticks_ns() | (sign->get_ticks_ow() << 8));
}
} // namespace

privatesign_info_t::privatesign_info_t(roadsign_t* sign) : obj_infowin_t(sign), sign(sign) {
    const karte_t* welt = karte_t::world;
    for (int n = 0; n < SLOTS; n++) {
        const player_t* p = welt ? welt->get_player((uint8)n) : nullptr;
        if (p) {
            players[n].init(button_t::square_state, p->get_name());
            players[n].add_listener(this);
        } else {
            players[n].init(button_t::square_state, nullptr);
            players[n].disable();
        }
        add_component(&players[n]);
    }
    update_data();
    recalc_size();
}

bool privatesign_info_t::action_triggered(gui_action_creator_t* comp, value_t) {
    const karte_t* welt = karte_t::world;
    if (!welt || welt->get_active_player() != sign->get_owner()) return true;
    for (int n = 0; n < SLOTS; n++) {
        if (comp != &players[n]) continue;
        const uint16 mask = (uint16)(mask_of(sign) ^ (1u << n));
        cbuffer_t param;
        // Slot 9 flips mask bit 0x200 and sends mask >> 8 with selector 0; slots 0 to 7 send the
        // low byte with selector 1.
        if (n < 8)
            param.printf("%s,1,%i", sign->get_pos().get_str(), (int)(mask & 0xFF));
        else
            param.printf("%s,0,%i", sign->get_pos().get_str(), (int)(mask >> 8));
        send_tool(tool_change_traffic_light_t::ID, param.get_str());
        players[n].pressed = (mask >> n) & 1;
        break;
    }
    return true;
}

void privatesign_info_t::update_data() {
    const uint16 mask = mask_of(sign);
    for (int n = 0; n < SLOTS; n++) players[n].pressed = (mask >> n) & 1;
}
