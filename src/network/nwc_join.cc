#include "network/nwc_join.h"

#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_sync.h"

SOCKET nwc_join_t::pending_join_client = INVALID_SOCKET;

void nwc_join_t::rdwr() {
    nwc_nick_t::rdwr();
    packet->rdwr_long(client_id);
    packet->rdwr_byte(answer);
}

bool nwc_join_t::execute(karte_t* welt) {
    static const char* const who = "nwc_join_t::execute";
    if (!env_t::server) return true;
    dbg->message(who, "%s", "");
    const SOCKET sender = get_sender();
    const uint32 id = socket_list_t::get_client_id(sender);
    if (sender == INVALID_SOCKET || id >= socket_list_t::get_count()) return true;
    socket_info_t& info = socket_list_t::get_client(id);
    nwc_join_t reply;
    reply.client_id = id;
    reply.nickname = nickname;
    settle_nickname(id, reply.nickname);
    info.nickname = reply.nickname;
    const bool active = info.is_active();
    reply.answer = active && pending_join_client == INVALID_SOCKET ? 1 : 0;
    dbg->message(who, "client_id=%i active=%i pending_join_client=%i active=%d", (int)id, (int)active,
                 (int)pending_join_client, (int)reply.answer);
    if (!reply.send(sender)) {
        dbg->warning(who, "send of NWC_JOIN failed");
        return true;
    }
    if (reply.answer != 1) return true;
    const uint32 new_map_counter = karte_t::generate_new_map_counter();
    nwc_sync_t sync(welt->get_sync_steps() + 1, welt->get_map_counter(), id, new_map_counter);
    if (!sync.send(sender)) {
        dbg->warning(who, "send of NWC_SYNC to the joining client failed");
        return true;
    }
    network_send_all(new nwc_sync_t(welt->get_sync_steps() + 1, welt->get_map_counter(), id, new_map_counter),
                     false, 15);
    pending_join_client = sender;
    dbg->message(who, "pending_join_client now %i", (int)pending_join_client);
    if (welt->is_paused()) welt->set_pause(false);
    return true;
}
