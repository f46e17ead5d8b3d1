/*
 * Settles nicknames and announces changes, arrivals and departures to the players. On the server,
 * execute lets settle_nickname judge the wanted name; a free one goes to server_tools, which
 * updates the slot, confirms it to the client and spreads the news as a message tool command. For
 * a refused name the client is sent its old one. On a client, an arriving command is the server's
 * decision and replaces the local nickname.
 */
#include "network/nwc_nick.h"

#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/koord3d.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "jormesg.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_tool.h"
#include "utils/csv.h"
#include "utils/cbuffer.h"

void nwc_nick_t::server_tools(karte_t* welt, uint32 client_id, uint8 what, const char* nick) {
    if (client_id >= socket_list_t::get_count()) return;
    socket_info_t& info = socket_list_t::get_client(client_id);
    // Points into the slot's own string, so the message and the log line must be complete before
    // info.nickname is assigned.
    const char* name = info.nickname.c_str() ? info.nickname.c_str() : "";
    const int lang = welt->get_settings().get_name_language_id();
    cbuffer_t buf;
    buf.printf("%d,", message_t::general | message_t::local_flag);
    CSV_t log;
    switch (what) {
    case CHANGE_NICK: {
        if (!nick || info.nickname == nick) return;
        buf.printf(translator::translate("%s now known as %s.", lang), name, nick);
        // The comparison needs the slot's old name, so this has to run before the slot is renamed,
        // or the records of who played a company would no longer match the client.
        for (auto& list : nwc_chg_player_t::company_active_clients) {
            for (connection_info_t& entry : list) {
                if (entry == info) entry.nickname = nick;
            }
        }
        log.add_field("namechange");
        log.add_field((int)client_id);
        log.add_field(info.address.get_str());
        log.add_field(name);
        log.add_field(nick);
        dbg->warning("__ChatLog__", "%s", log.get_str());
        info.nickname = nick;
        if (client_id != 0) {
            nwc_nick_t confirm(nick);
            if (!confirm.send(info.socket))
                dbg->warning("nwc_nick_t::server_tools", "send of NWC_NICK failed");
        } else {
            env_t::nickname = nick;
        }
        break;
    }
    case WELCOME:
    case FAREWELL:
        // Name and address come from the slot, so a farewell must be announced while the slot
        // still holds them.
        buf.printf(translator::translate(what == WELCOME ? "Welcome, %s!" : "%s has left.", lang), name);
        log.add_field(what == WELCOME ? "connect" : "disconnect");
        log.add_field((int)client_id);
        log.add_field(info.address.get_str());
        log.add_field(name);
        dbg->warning("__ChatLog__", "%s", log.get_str());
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

// Changes nick in place: a refused name becomes, for client 7, "Client#7". The result tells
// whether the wanted name was kept. Null is tested first because strcmp and strlen need a string.
bool nwc_nick_t::settle_nickname(uint32 client_id, plainstring& nick) {
    bool free = nick.c_str() != nullptr && strcmp(nick.c_str(), "Admin") != 0;
    if (free && strlen(nick.c_str()) > MAX_NICK) {
        dbg->warning("nwc_nick_t::settle_nickname", "nickname of client %u refused: %zu bytes, at most %zu",
                     (unsigned)client_id, strlen(nick.c_str()), MAX_NICK);
        free = false;
    }
    for (uint32 i = 0; free && i < socket_list_t::get_count(); i++) {
        const socket_info_t& other = socket_list_t::get_client(i);
        // The name in slot 0 is reserved whatever that slot's state; other slots count just while
        // playing, so a connection that has not finished joining blocks no name.
        const bool rival = i == 0 || (i != client_id && other.state == socket_info_t::playing);
        if (rival && other.nickname == nick) free = false;
    }
    if (!free) {
        char name[32];
        snprintf(name, sizeof(name), "Client#%u", (unsigned)client_id);
        nick = name;
    }
    return free;
}

bool nwc_nick_t::execute(karte_t* welt) {
    if (!env_t::server) {
        env_t::nickname = nickname.c_str() ? nickname.c_str() : "(null)";
        return true;
    }
    const uint32 client_id = socket_list_t::get_client_id(get_sender());
    if (client_id >= socket_list_t::get_count()) return true;
    if (!socket_list_t::is_playing_sender(get_sender())) {
        dbg->warning("nwc_nick_t::execute", "name change of client %u that has not joined; ignored",
                     (unsigned)client_id);
        return true;
    }
    // On refusal nickname now holds the substitute, which is not used here: a client already in
    // the game keeps its old name, whereas a joining one takes the substitute.
    if (settle_nickname(client_id, nickname)) {
        server_tools(welt, client_id, CHANGE_NICK, nickname.c_str());
    } else if (client_id != 0) {
        // The sender learns that its name stays what the server knows.
        const socket_info_t& info = socket_list_t::get_client(client_id);
        nwc_nick_t kept(info.nickname.c_str());
        if (!kept.send(info.socket)) dbg->warning("nwc_nick_t::execute", "send of NWC_NICK failed");
    }
    return true;
}

void nwc_nick_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_str(nickname);
}
