/*
 * Relays chat lines through the server and shows them in the local message list. On the server,
 * execute finds the sender's slot, drops lines of connections that have not joined, and builds a
 * new command from the slot's nickname and a checked company, so the name and company claimed in
 * the packet are not passed on unchecked. A private line goes to the matching clients one by one,
 * a public one is shown locally and sent to all. On a client, execute just displays what arrived.
 */
#include "network/nwc_chat.h"

#include "dataobj/environment.h"
#include "dataobj/koord.h"
#include "display/colors.h"
#include "display/image_id.h"
#include "jordebug.h"
#include "jormesg.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/csv.h"

namespace {
// The company player_nr names, or null for none (15 and above, or an empty slot).
const player_t* company_of(karte_t* welt, sint8 player_nr) {
    return welt && player_nr >= 0 && player_nr < 15 ? welt->get_player((uint8)player_nr) : nullptr;
}

const char* or_empty(const char* s) {
    return s ? s : "";
}
} // namespace

void nwc_chat_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_str(message);
    packet->rdwr_byte(player_nr);
    packet->rdwr_str(clientname);
    packet->rdwr_str(destination);
    dbg->warning("nwc_chat_t::rdwr", "rdwr message=%s plnr=%d clientname=%s destination=%s",
                 or_empty(message), (int)player_nr, or_empty(clientname), or_empty(destination));
}

// With sender Ann, company Rail and destination Bob, the text "hi" becomes "Ann <Rail> --> Bob:
// hi"; without company and destination it is "Ann: hi".
std::string nwc_chat_t::format_message(karte_t* welt) const {
    const player_t* company = company_of(welt, player_nr);
    cbuffer_t buf;
    const char* name = or_empty(clientname);
    const char* text = or_empty(message);
    if (!destination) {
        if (company) {
            buf.printf("%s <%s>: %s", name, company->get_name(), text);
        } else {
            buf.printf("%s: %s", name, text);
        }
    } else if (company) {
        buf.printf("%s <%s> --> %s: %s", name, company->get_name(), destination.c_str(), text);
    } else {
        buf.printf("%s --> %s: %s", name, destination.c_str(), text);
    }
    return buf.get_str();
}

void nwc_chat_t::add_message(karte_t* welt) const {
    dbg->warning("nwc_chat_t::add_message", "%s", "");
    if (!welt || !welt->get_message()) return;
    const player_t* company = company_of(welt, player_nr);
    const PIXVAL color = color_idx_to_rgb(company ? company->get_player_color1() : 215);
    const uint16 type = (uint16)(message_t::chat | (destination ? message_t::local_flag : 0));
    welt->get_message()->add_message(format_message(welt).c_str(), koord::invalid, type, color, IMG_EMPTY);
}

bool nwc_chat_t::execute(karte_t* welt) {
    if (!env_t::server) {
        add_message(welt);
        return true;
    }
    // A string read from the packet can be null, and the code below needs real text for the relay
    // and the log.
    if (!message) {
        dbg->warning("nwc_chat_t::execute", "null message");
        return true;
    }
    // The server's own lines (its chat window) come without socket or on a listening slot: its slot 0.
    const SOCKET sender = get_sender();
    uint32 c = sender == INVALID_SOCKET ? 0 : socket_list_t::get_client_id(sender);
    if (c < socket_list_t::get_server_sockets()) c = 0;
    dbg->warning("nwc_chat_t::execute", "server, client id: %d", (int)c);
    if (c >= socket_list_t::get_count()) return true;
    if (!socket_list_t::is_playing_sender(sender)) {
        // A connection that never joined has no name to vouch for, and nobody to talk to.
        dbg->warning("nwc_chat_t::execute", "chat of client %d that has not joined; dropped", (int)c);
        return true;
    }
    const socket_info_t& from = socket_list_t::get_client(c);
    sint8 company = player_nr;
    // Negative numbers fail the inner test before the cast to uint8, so -1 is redirected to 15
    // just like a locked company 3. A value such as 16 passes unchanged and names no company
    // either.
    if (company < 15 && !(company >= 0 && from.is_player_unlocked((uint8)company))) {
        dbg->warning("nwc_chat_t::execute",
                     "attempt to send message as locked company by client %d, redirecting to PLAYER_UNOWNED",
                     (int)c);
        company = 15;
    }
    auto* out = new nwc_chat_t(message.c_str(), company, from.nickname.c_str(), destination.c_str());
    const player_t* shown = company_of(welt, company);
    CSV_t log;
    // A public line logs seven fields; a private one has the destination as an extra field before
    // the text.
    log.add_field(destination ? "private" : "chat");
    log.add_field((int)c);
    log.add_field(from.address.get_str());
    log.add_field(or_empty(from.nickname));
    log.add_field((int)company);
    log.add_field(shown ? shown->get_name() : "");
    if (destination) log.add_field(destination.c_str());
    log.add_field(message.c_str());
    if (destination) {
        for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
            socket_info_t& to = socket_list_t::get_client(i);
            // Skips the sender itself, clients that are still joining and other nicknames. The
            // loop starts after the listening slots, which have no player behind them.
            if (i == c || to.state != socket_info_t::playing || !(to.nickname == destination)) continue;
            if (!out->send(to.socket)) dbg->warning("nwc_chat_t::execute", "send to client %u failed", i);
        }
        // Sending to single clients leaves the command with this function, so it is freed here. In
        // the other branch network_send_all takes it over, which is why add_message has to come
        // first there.
        delete out;
    } else {
        // The relay shows what everybody sees: the name and company the server vouches for.
        out->add_message(welt);
        network_send_all(out, true, 15);
    }
    // The line is passed as an argument, not as the format, so percent signs typed in a chat are
    // printed as they are.
    dbg->warning("__ChatLog__", "%s", log.get_str());
    return true;
}
