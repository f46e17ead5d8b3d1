/*
 * Carries out administration requests that reach a network server over a client connection.
 * execute finds the sender's slot, drops the failure counts of closed connections and lets a
 * sender that is not logged in only log in or ask for an announcement; serve then confirms and
 * performs the request. log_in turns a slot into an administrator and slows down guessing with a
 * wait per address and a limit per connection. Both failure tables are static and shared by all
 * commands until forget_failed_logins empties them.
 */
#include "network/nwc_service.h"

#include <cstring>
#include <map>
#include <utility>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorsys_s2.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_address.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_chat.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_sync.h"
#include "network/socket_info.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/csv.h"

nwc_service_t::~nwc_service_t() {
    // The client list is owned together with its elements. The address list is deleted only if
    // rdwr created it, because serve lends the server's own ban list to an answer and that list
    // has to live on.
    if (socket_info) {
        for (uint32 i = 0; i < socket_info->get_count(); i++) delete (*socket_info)[i];
        delete socket_info;
    }
    if (owns_address_list) delete address_list;
}

void nwc_service_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_long(flag);
    packet->rdwr_long(number);
    // flag has been read or written just above, so both ends take the same branch. A code that
    // falls to default, such as SRVC_KICK_CLIENT, carries nothing beyond flag and number.
    switch (flag) {
    case SRVC_LOGIN_ADMIN:
    case SRVC_BAN_IP:
    case SRVC_UNBAN_IP:
    case SRVC_ADMIN_MSG:
    case SRVC_GET_COMPANY_LIST:
    case SRVC_GET_COMPANY_INFO:
        packet->rdwr_str(text);
        break;
    case SRVC_GET_BLACK_LIST:
        if (packet->is_loading()) {
            // Loading twice into the same object replaces the list of the first load; a list that
            // was only lent is left alone.
            if (owns_address_list) delete address_list;
            address_list = new address_list_t();
            owns_address_list = true;
        }
        if (address_list) {
            address_list->rdwr(packet);
        } else {
            // A request has no list to send, yet the reader expects one for this flag, so an empty
            // list keeps the two ends in step.
            address_list_t empty;
            empty.rdwr(packet);
        }
        break;
    case SRVC_GET_CLIENT_LIST:
        if (packet->is_loading() && !socket_info) socket_info = new vector_tpl<socket_info_t*>();
        socket_list_t::rdwr(packet, socket_info);
        break;
    default:
        break;
    }
}

namespace {
// Compares without stopping at the first difference, so the answer time tells nothing about
// how much of a guess was right.
bool same_secret(const char* a, const char* b) {
    const size_t la = strlen(a), lb = strlen(b);
    // Different lengths make diff non-zero from the start, and past the end of b a 0 is used, so b
    // is not read beyond its text. For abc against abd, diff ends as 7 and the result is false.
    unsigned diff = (unsigned)(la ^ lb);
    for (size_t i = 0; i < la; i++) diff |= (unsigned)(uint8(a[i]) ^ uint8(i < lb ? b[i] : 0));
    return diff == 0;
}

// Failed logins per client slot, with the socket they were counted for (a slot is reused).
std::map<uint32, std::pair<SOCKET, uint32>>& failed_logins() {
    static std::map<uint32, std::pair<SOCKET, uint32>> failed;
    return failed;
}

// Failed logins per address over all its connections: a fresh connection does not start
// guessing afresh.
struct address_failures_t {
    uint32 count = 0;
    // The wait runs from this time, the last counted failure. An attempt refused during the wait
    // does not move it.
    uint32 last_ms = 0;
};
std::map<uint32, address_failures_t>& failed_by_address() {
    static std::map<uint32, address_failures_t> failed;
    return failed;
}

// The wait after count failures.
uint32 delay_after(uint32 count) {
    if (count < nwc_service_t::FREE_FAILED_LOGINS) return 0;
    uint32 delay = nwc_service_t::LOGIN_DELAY_MS;
    // A count of FREE_FAILED_LOGINS waits LOGIN_DELAY_MS, one more failure waits twice and two
    // more four times as long, up to the cap. The doubling stops once the cap is reached, however
    // large the count.
    for (uint32 i = nwc_service_t::FREE_FAILED_LOGINS; i < count && delay < nwc_service_t::MAX_LOGIN_DELAY_MS;
         i++)
        delay *= 2;
    return delay < nwc_service_t::MAX_LOGIN_DELAY_MS ? delay : nwc_service_t::MAX_LOGIN_DELAY_MS;
}

// The codes that change something and answer nothing of their own: the server confirms them
// once done, so an administrator's script knows its command has landed.
bool is_confirmed(uint32 flag) {
    switch (flag) {
    case nwc_service_t::SRVC_ANNOUNCE_SERVER:
    case nwc_service_t::SRVC_KICK_CLIENT:
    case nwc_service_t::SRVC_BAN_CLIENT:
    case nwc_service_t::SRVC_BAN_IP:
    case nwc_service_t::SRVC_UNBAN_IP:
    case nwc_service_t::SRVC_ADMIN_MSG:
    case nwc_service_t::SRVC_SHUTDOWN:
    case nwc_service_t::SRVC_FORCE_SYNC:
    case nwc_service_t::SRVC_UNLOCK_COMPANY:
    case nwc_service_t::SRVC_REMOVE_COMPANY:
    case nwc_service_t::SRVC_LOCK_COMPANY:
        return true;
    default:
        return false;
    }
}
} // namespace

uint32 nwc_service_t::login_wait_ms(uint32 ip) {
    auto it = failed_by_address().find(ip);
    if (it == failed_by_address().end()) return 0;
    const uint32 delay = delay_after(it->second.count);
    // The unsigned difference stays right when the millisecond clock wraps: a failure at
    // 4294967290 and a clock now at 10 give 16 ms.
    const uint32 since = dr_time() - it->second.last_ms;
    return since >= delay ? 0 : delay - since;
}

void nwc_service_t::answer(nwc_service_t& nwc) {
    nwc.send(get_sender());
}

void nwc_service_t::forget_failed_logins() {
    failed_logins().clear();
    failed_by_address().clear();
}

bool nwc_service_t::execute(karte_t* welt) {
    // Requests that arrive on a client, and codes from SRVC_MAX up, are dropped without an answer.
    if (!network_server_port || flag >= SRVC_MAX) return true;
    const uint32 c = socket_list_t::get_client_id(get_sender());
    if (c >= socket_list_t::get_count()) return true;
    // Counts of connections that have gone.
    for (auto it = failed_logins().begin(); it != failed_logins().end();) {
        // The range test has to come first because the slot is looked up only if it exists. A slot
        // that now holds another socket counts as gone too, so its new client does not inherit old
        // failures.
        const bool gone = it->first >= socket_list_t::get_count() ||
                          socket_list_t::get_client(it->first).socket != it->second.first;
        it = gone ? failed_logins().erase(it) : std::next(it);
    }
    const bool admin = socket_list_t::get_client(c).state == socket_info_t::admin;
    if (!admin && flag != SRVC_LOGIN_ADMIN && flag != SRVC_ANNOUNCE_SERVER) {
        dbg->warning("nwc_service_t::execute", "service %u from [%u] ignored: not logged in", flag, c);
        return true;
    }
    serve(welt, c, admin);
    return true;
}

void nwc_service_t::log_in(uint32 c) {
    socket_info_t& requester = socket_list_t::get_client(c);
    const uint32 ip = requester.address.get_ip();
    // Creates the entry on the first attempt from this slot. The socket comparison below then
    // covers both a new entry and one left by an earlier connection.
    auto& failed = failed_logins()[c];
    if (failed.first != requester.socket) failed = {requester.socket, 0};
    // The wait is checked before the password is compared, so even the right password is refused
    // until it has run out.
    if (const uint32 wait = login_wait_ms(ip)) {
        // Refused unseen, and not counted: the wait does not grow while a guesser hammers.
        dbg->warning("nwc_service_t::execute", "login of client %u from %s refused: wait %u ms", c,
                     requester.address.get_str(), wait);
        nwc_service_t nwc(SRVC_LOGIN_ADMIN, 0);
        answer(nwc);
        return;
    }
    // With no password configured every login fails, since the empty test comes first. text is
    // tested before same_secret, which needs two real strings.
    const bool ok =
        !env_t::server_admin_pw.empty() && text && same_secret(text.c_str(), env_t::server_admin_pw.c_str());
    // The answer's number is the client's slot on success and 0 on failure, the same 0 as for a
    // login refused by the wait.
    nwc_service_t nwc(SRVC_LOGIN_ADMIN, ok ? c : 0);
    if (ok) {
        // An administrator never plays: it leaves the connected count now, so closing it
        // later leaves the counters as they were before it came.
        if (requester.state == socket_info_t::connected) {
            socket_list_t::book_state_change(socket_info_t::connected, -1);
        }
        requester.state = socket_info_t::admin;
        // A success clears both counts, so the next mistake from this address starts again from
        // the free attempts.
        failed.second = 0;
        failed_by_address().erase(ip);
        dbg->message("nwc_service_t::execute", "client %u logged in as administrator", c);
        answer(nwc);
        return;
    }
    // Answered before the failure is counted, because the last permitted failure closes the
    // connection below.
    answer(nwc);
    // The two counts do different work: the slot's leads to removal at MAX_FAILED_LOGINS, while
    // the address's sets the wait and survives a reconnect.
    failed.second++;
    address_failures_t& by_address = failed_by_address()[ip];
    by_address.count++;
    by_address.last_ms = dr_time();
    dbg->warning("nwc_service_t::execute", "failed administrator login %u of client %u (%u from %s)",
                 failed.second, c, by_address.count, requester.address.get_str());
    if (failed.second >= MAX_FAILED_LOGINS) {
        // failed refers into the entry erased here, so it must not be used from this line on.
        failed_logins().erase(c);
        socket_list_t::remove_client(requester.socket);
    }
}

void nwc_service_t::serve(karte_t* welt, uint32 c, bool admin) {
    // The confirmation repeats the code with number 1 and tells of receipt, not of the outcome: a
    // kick aimed at an empty slot gets one as well.
    if (is_confirmed(flag)) {
        // Sent before the work: a shutdown or a ban of the administrator's own address closes
        // the connection.
        nwc_service_t done(flag, 1);
        answer(done);
    }
    switch (flag) {
    case SRVC_LOGIN_ADMIN:
        // An administrator that logs in again gets 0 but keeps its state, and no failure is
        // counted.
        if (admin) {
            nwc_service_t nwc(SRVC_LOGIN_ADMIN, 0);
            answer(nwc);
        } else {
            log_in(c);
        }
        break;
    case SRVC_ANNOUNCE_SERVER: {
        if (!welt) break;
        // Without login anybody may ask, so at most once an interval: the list server is not
        // to be flooded through this server.
        const uint32 last = welt->get_server_last_announce_time();
        const uint32 interval = (uint32)env_t::server_announce_interval * 1000u;
        // A last time of 0 lets the first request through. With an interval of 60 seconds, a
        // request 30000 ms after the last announcement is below 60000 and is ignored, unless an
        // administrator sends it.
        if (!admin && last != 0 && dr_time() - last < interval) {
            dbg->warning("nwc_service_t::execute", "announcement asked for too often; ignored");
            break;
        }
        welt->announce_server(0);
        break;
    }
    case SRVC_GET_CLIENT_LIST: {
        // The answer needs no list set here; rdwr calls socket_list_t::rdwr when it is sent.
        nwc_service_t nwc(SRVC_GET_CLIENT_LIST, 0);
        answer(nwc);
        break;
    }
    case SRVC_KICK_CLIENT:
    case SRVC_BAN_CLIENT: {
        // Listening sockets are no clients.
        if (number < socket_list_t::get_server_sockets() || number >= socket_list_t::get_count()) break;
        socket_info_t& slot = socket_list_t::get_client(number);
        if (!slot.is_active() || slot.socket == INVALID_SOCKET) break;
        // A copy and not a reference, since the slot may be removed on the next line while the ban
        // below still needs the address.
        const net_address_t address = slot.address;
        if (slot.state == socket_info_t::playing) socket_list_t::remove_client(slot.socket);
        if (flag == SRVC_BAN_CLIENT) {
            // A ban also closes the other connections from the same address. For IPv6 get_ip alone
            // does not settle that, so matches has to agree as well.
            for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
                socket_info_t& other = socket_list_t::get_client(i);
                if (other.is_active() && other.socket != INVALID_SOCKET &&
                    other.address.get_ip() == address.get_ip() &&
                    other.address.is_ipv6() == address.is_ipv6() &&
                    (!address.is_ipv6() || other.address.matches(address))) {
                    socket_list_t::remove_client(other.socket);
                }
            }
            net_address_t ban = address;
            // With all 32 mask bits set, the entry does not take in a range of neighbouring
            // addresses.
            ban.set_mask(0xFFFFFFFFu);
            network_get_blacklist().append(ban);
        }
        break;
    }
    case SRVC_GET_BLACK_LIST: {
        nwc_service_t nwc(SRVC_GET_BLACK_LIST, 0);
        nwc.address_list = &network_get_blacklist();
        answer(nwc);
        nwc.address_list = nullptr;
        break;
    }
    case SRVC_BAN_IP:
    case SRVC_UNBAN_IP: {
        const net_address_t address(text ? text.c_str() : "");
        // An address of 0 is neither banned nor searched for. Missing text is turned into an empty
        // string before it is parsed.
        if (address.get_ip() == 0) break;
        address_list_t& bans = network_get_blacklist();
        if (flag == SRVC_BAN_IP) {
            bans.append(address);
        } else {
            for (uint32 i = 0; i < bans.get_count(); i++) {
                // Address and mask both have to agree, so lifting the ban on one address leaves a
                // ban on a wider range in place. The loop ends after the first match, because
                // removal shifts the entries behind it.
                if (bans[i].get_ip() == address.get_ip() && bans[i].get_mask() == address.get_mask()) {
                    bans.remove_at(i);
                    break;
                }
            }
        }
        break;
    }
    case SRVC_ADMIN_MSG:
        if (text && *text.c_str()) {
            // Past the server's own chat relay, which would send it a second time under the
            // server's name: the clients get it once, from "Admin".
            network_send_all(new nwc_chat_t(text.c_str(), 1, "Admin", nullptr), true, 15);
            CSV_t log;
            log.add_field("adminmsg");
            log.add_field(text.c_str());
            dbg->warning("__ChatLog__", "%s", log.get_str());
        }
        break;
    case SRVC_SHUTDOWN:
        if (welt) welt->stop(true);
        break;
    case SRVC_FORCE_SYNC: {
        if (!welt) break;
        const uint32 new_counter = karte_t::generate_new_map_counter();
        // Set for the step after the current one, under the current map counter, with the newly
        // generated counter as its last argument.
        auto* sync =
            new nwc_sync_t(welt->get_sync_steps() + 1, welt->get_map_counter(), 0xFFFFFFFFu, new_counter);
        // In a paused world the sync runs at once instead of waiting for a step, and only if no
        // client is playing; otherwise nothing happens. It is deleted here because it was not
        // passed to network_send_all.
        if (welt->is_paused()) {
            if (socket_list_t::get_playing_clients() == 0) sync->do_command(welt);
            delete sync;
        } else {
            network_send_all(sync, false, 15);
        }
        break;
    }
    case SRVC_GET_COMPANY_LIST:
    case SRVC_GET_COMPANY_INFO: {
        cbuffer_t report;
        if (welt) company_report(welt, flag == SRVC_GET_COMPANY_LIST ? 15 : number, report);
        nwc_service_t nwc(flag, 0);
        std::string cut(report.get_str());
        // The limit counts bytes, so a long report can end in the middle of a line.
        if (cut.size() > MAX_REPORT) cut.resize(MAX_REPORT);
        nwc.text = cut.c_str();
        answer(nwc);
        break;
    }
    case SRVC_UNLOCK_COMPANY: {
        // The range is tested before the cast to uint8; without that, 256 would become 0 and open
        // company 0.
        player_t* player = welt && number < 15 ? welt->get_player((uint8)number) : nullptr;
        if (!player) break;
        // A new password hash alone would leave existing locks standing, so the clients' unlock
        // state and this machine's own player are opened as well.
        player->access_password_hash() = pwd_hash_t();
        socket_list_t::unlock_player_all((uint8)number, true, socket_list_t::get_count());
        player->set_locked(false);
        player->set_unlock_pending(false);
        break;
    }
    case SRVC_REMOVE_COMPANY: {
        // The same test before the cast as for unlocking: a number such as 256 must not end up
        // removing company 0.
        if (!welt || number >= 15) break;
        // The server's own request, judged and distributed as any request is.
        nwc_chg_player_t request(welt->get_sync_steps(), welt->get_map_counter(), karte_t::delete_player,
                                 (uint8)number, 0, false);
        request.execute(welt);
        break;
    }
    default:
        // SRVC_LOCK_COMPANY: accepted, nothing to do.
        break;
    }
}

void nwc_service_t::company_report(karte_t* welt, uint32 nr, cbuffer_t& out) {
    // Any nr above 14 asks for every company and runs the loop from 0 to 14, while 3 reports
    // company 3 alone. This also keeps a number taken straight from a request from indexing the
    // company arrays out of range.
    const bool all = nr > 14;
    for (uint32 i = all ? 0 : nr; i <= (all ? 14u : nr); i++) {
        const player_t* player = welt->get_player((uint8)i);
        if (!player) continue;
        out.printf("Company #%d: %s\n", (int)i, player->get_name());
        out.printf("    Password: %sset\n", player->get_password_hash().empty() ? "NOT " : "");
        if (const connection_info_t* creator = nwc_chg_player_t::company_creator[i]) {
            out.printf("    founded by %s at %s\n", creator->nickname ? creator->nickname.c_str() : "",
                       creator->address.get_str());
        }
        // Starts at slot 0 and not at get_server_sockets(), so the server's own slots are looked
        // at too.
        for (uint32 j = 0; j < socket_list_t::get_count(); j++) {
            const socket_info_t& slot = socket_list_t::get_client(j);
            if (!slot.is_active() || !slot.is_player_unlocked((uint8)i)) continue;
            out.printf("    unlocked for [%d] %s at %s\n", (int)j, slot.nickname ? slot.nickname.c_str() : "",
                       slot.address.get_str());
        }
        const vector_tpl<connection_info_t>& players = nwc_chg_player_t::company_active_clients[i];
        // The list of all companies stays short: a long history is summed up.
        const uint32 shown = all && players.get_count() > 5 ? 4 : players.get_count();
        // In the list of all companies five players are written out in full, while six give four
        // lines and then ".. and 2 more."; a report on a single company names them all.
        for (uint32 k = 0; k < shown; k++) {
            out.printf("    played by %s at %s\n", players[k].nickname ? players[k].nickname.c_str() : "",
                       players[k].address.get_str());
        }
        if (shown < players.get_count())
            out.printf("    .. and %d more.\n", (int)(players.get_count() - shown));
    }
}
