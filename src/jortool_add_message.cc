#include "jortool_add_message.h"

#include <cstdlib>
#include <cstring>

#include "display/colors.h"
#include "jormesg.h"
#include "jorworld.h"
#include "player/jorplay.h"

bool tool_add_message_t::init(player_t* player) {
    apply(player);
    return false;
}

const char* tool_add_message_t::work(player_t* player, koord3d) {
    return apply(player) ? nullptr : "";
}

bool tool_add_message_t::apply(player_t* player) {
    karte_t* welt = karte_t::world;
    const char* param = default_param.c_str();
    const char* comma = strchr(param, ',');
    if (!welt || !comma) return false;
    const long what = strtol(param, nullptr, 10);
    const long type = what & ~message_t::local_flag;
    if (type < 0 || type >= message_t::MAX_MESSAGE_TYPE) return false;
    const uint32 color = (what & message_t::local_flag)
                             ? color_idx_to_rgb(240)
                             : message_t::PLAYER_FLAG | (player ? player->get_player_nr() : 15);
    welt->get_message()->add_message(comma + 1, koord::invalid, (uint16)what, color, IMG_EMPTY);
    return true;
}
