#include "network/nwc_nick.h"

#include <cstring>

#include "dataobj/koord3d.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "jormesg.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_tool.h"
#include "utils/cbuffer.h"

void nwc_nick_t::server_tools(karte_t* welt, uint32 client_id, uint8 what, const char* nick) {
    if (client_id >= socket_list_t::get_count()) return;
    socket_info_t& info = socket_list_t::get_client(client_id);
    const char* name = info.nickname.c_str() ? info.nickname.c_str() : "";
    const int lang = welt->get_settings().get_name_language_id();
    cbuffer_t buf;
    buf.printf("%d,", message_t::general | message_t::local_flag);
    switch (what) {
    case CHANGE_NICK:
        if (!nick || info.nickname == nick) return;
        buf.printf(translator::translate("%s now known as %s.", lang), name, nick);
        dbg->message("nwc_nick_t::server_tools", "namechange");
        info.nickname = nick;
        break;
    case WELCOME:
        buf.printf(translator::translate("Welcome, %s!", lang), name);
        dbg->message("nwc_nick_t::server_tools", "connect");
        break;
    case FAREWELL:
        buf.printf(translator::translate("%s has left.", lang), name);
        dbg->message("nwc_nick_t::server_tools", "disconnect");
        break;
    default:
        return;
    }
    tool_t* tool = create_tool(tool_t::TOOL_ADD_MESSAGE);
    if (!tool) return;
    tool->set_default_param(buf.get_str());
    network_send_server(new nwc_tool_t(nullptr, tool, koord3d::invalid, 0, welt->get_map_counter(), true));
    delete tool;
}

void nwc_nick_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_str(nickname);
}
