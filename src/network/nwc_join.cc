/*
 * Admits clients to a running game, one at a time. The server settles the nickname, answers with
 * the client id and a verdict, and on acceptance sends the same synchronisation command to the new
 * client and to the others, all for the next sync step. pending_join_client then blocks further
 * joins, while take_join_slot limits how often one address may join.
 */
#include "network/nwc_join.h"

#include <map>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorsys_s2.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_sync.h"

SOCKET nwc_join_t::pending_join_client = INVALID_SOCKET;

namespace {
// Per address the time at which its budget of joins is whole again.
std::map<uint32, uint32>& join_budget_full_at() {
    static std::map<uint32, uint32> at;
    return at;
}
} // namespace

bool nwc_join_t::take_join_slot(uint32 ip) {
    const uint32 now = dr_time();
    auto& at = join_budget_full_at();
    // Entries whose time has passed must go before the lookup: full - now is unsigned and would
    // become huge for a past time. The signed difference keeps the comparison right when the
    // millisecond clock wraps.
    for (auto it = at.begin(); it != at.end();)
        it = (sint32)(it->second - now) <= 0 ? at.erase(it) : std::next(it);
    // With a burst of 4 and an interval of 5000, four joins at time 1000 move the entry to 6000,
    // 11000, 16000 and 21000. A fifth finds 20000 left, more than 15000, and is refused until time
    // 6000.
    const uint32 full = at.count(ip) ? at[ip] : now;
    // Each join spends one interval; the budget holds JOIN_BURST of them.
    if (full - now > (JOIN_BURST - 1) * JOIN_INTERVAL_MS) return false;
    at[ip] = full + JOIN_INTERVAL_MS;
    return true;
}

void nwc_join_t::forget_joins() {
    join_budget_full_at().clear();
}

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
    // Asked last, so a join refused because another is pending costs the address nothing.
    if (reply.answer == 1 && !take_join_slot(info.address.get_ip())) {
        dbg->warning(who, "join of client %u from %s refused: too many joins from there", (unsigned)id,
                     info.address.get_str());
        reply.answer = 0;
    }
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
    // Set after both the answer and the synchronisation command went out, so a failed send does
    // not block later joins.
    pending_join_client = sender;
    info.joined = true;
    dbg->message(who, "pending_join_client now %i", (int)pending_join_client);
    if (welt->is_paused()) welt->set_pause(false);
    return true;
}
