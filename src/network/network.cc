/*
 * Runs the process's connections with poll and passes commands between them and one queue of
 * received commands. Starting a server opens the listening sockets and then sets
 * network_server_port, whose non-zero value makes the send functions put commands into the local
 * queue instead of sending them to a server. network_check_activity accepts peers, receives from
 * the connected ones and hands out one command per call, while network_process_send_queues
 * separately sends what the connections have waiting. The queue owns its commands until they are
 * handed out or cleared.
 */
#include "network/network.h"
#include "network/network_frame_hook.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "network/network_address.h"
#include "network/network_cmd.h"
#include "network/network_http.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_join.h"
#include "network/nwc_pakset_info.h"
#include "network/nwc_ready.h"
#include "tpl/slist_tpl.h"
#include "utils/cbuffer.h"
#include "utils/jorstring.h"

// Doubles as the server flag, so it is set only once the start has succeeded and goes back to 0 at
// shutdown.
uint16 network_server_port = 0;

namespace {
uint32 client_id = 0;
// Lets network_activate() reset the socket list only when the layer was not active yet.
bool network_active = false;

slist_tpl<network_command_t*>& received() {
    static slist_tpl<network_command_t*> queue;
    return queue;
}
// The queue owns its commands, so they are deleted, not merely unlinked.
void clear_received() {
    while (!received().empty()) delete received().remove_first();
}

// Stops the program with the message, or only logs it when the caller wants to go on.
void server_failure(bool stop, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (stop) dbg->fatal("network_init_server()", "%s", text);
    dbg->error("network_init_server()", "%s", text);
}

// Binds and listens on one resolved address; the socket, or INVALID_SOCKET (with fail set
// when the failure must end the server start).
SOCKET open_listen_socket(const addrinfo* a, const char* name, bool stop, bool& fail) {
    static const char* const who = "network_init_server()";
    // SOCK_CLOEXEC keeps the socket from being inherited by a program this process starts.
    const SOCKET s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s == INVALID_SOCKET) {
        dbg->warning(who, "Could not create socket! Error: \"%s\"", strerror(errno));
        return s;
    }
    const int on = 1;
    if (a->ai_family == AF_INET6 && setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on)) != 0) {
        dbg->warning(who, "Call to setsockopt(IPV6_V6ONLY) failed for: \"%s\", error was: \"%s\"", name,
                     strerror(errno));
        close(s);
        return INVALID_SOCKET;
    }
    // Allows a restart on the same port while connections of the previous run still linger in the
    // system. A failure is only logged, since the bind may work regardless.
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
        dbg->warning(who, "Call to setsockopt(SO_REUSEADDR) failed for: \"%s\", error was: \"%s\"", name,
                     strerror(errno));
    }
    if (bind(s, a->ai_addr, a->ai_addrlen) != 0) {
        // Copied before close(), which may change errno.
        const std::string why = strerror(errno);
        close(s);
        fail = true;
        server_failure(stop, "Unable to bind socket to IP address: \"%s\", error was: \"%s\"", name,
                       why.c_str());
        return INVALID_SOCKET;
    }
    if (listen(s, 32) != 0) {
        close(s);
        fail = true;
        server_failure(stop, "Unable to set socket to listen for incoming connections on: \"%s\"", name);
        return INVALID_SOCKET;
    }
    return s;
}

// Accepts one connection on a listening socket, closing it at once for a banned peer.
void accept_connection(SOCKET listener) {
    sockaddr_storage peer{};
    socklen_t len = sizeof(peer);
    const SOCKET s = accept4(listener, (sockaddr*)&peer, &len, SOCK_CLOEXEC);
    if (s == INVALID_SOCKET) {
        dbg->warning("network_check_activity()", "accept failed: %s", strerror(errno));
        return;
    }
    const net_address_t address = net_address_t::from_sockaddr((const sockaddr*)&peer);
    // Checked before add_client(), so a banned peer never takes a client slot.
    if (network_get_blacklist().contains(address)) {
        network_close_socket(s);
        return;
    }
    dbg->message("network_check_activity()", "Accepted connection from: %s.", address.get_str());
    const uint32 id = socket_list_t::add_client(s, address.get_ip());
    // The full form, so that a native IPv6 peer can be matched later.
    const uint32 mask = socket_list_t::get_client(id).address.get_mask();
    // The assignment replaces the whole address including its mask, so the slot's own mask is read
    // beforehand and put back afterwards.
    socket_list_t::get_client(id).address = address;
    socket_list_t::get_client(id).address.set_mask(mask);
}

// Polls the active sockets for events; the ready entries with their slots.
int poll_sockets(std::vector<pollfd>& fds, std::vector<uint32>& slots, short events, int timeout_ms) {
    socket_list_t::fill_pollfds(fds, slots, events);
    // With no sockets there is nothing to wait for, so this returns at once whatever the timeout.
    if (fds.empty()) return 0;
    for (;;) {
        // poll() takes a negative timeout as waiting without limit, so it becomes 0 here. A wait
        // broken by a signal is repeated and not reported as a failure.
        const int r = poll(fds.data(), (nfds_t)fds.size(), timeout_ms < 0 ? 0 : timeout_ms);
        if (r < 0 && errno == EINTR) continue;
        return r;
    }
}
} // namespace

address_list_t& network_get_blacklist() {
    static address_list_t blacklist;
    return blacklist;
}

void network_activate() {
    // Later calls must not reset again, as that would drop the connections already in the list.
    if (!network_active) socket_list_t::reset();
    network_active = true;
}

void network_socket_closed(SOCKET s) {
    // The system reuses descriptor numbers, so a remembered one could later be taken for a
    // different connection.
    if (s == nwc_join_t::pending_join_client) {
        nwc_join_t::pending_join_client = INVALID_SOCKET;
        dbg->message("network_close_socket()", "Close pending_join_client [%d]", s);
    }
    if (s == nwc_pakset_info_t::server_receiver) nwc_pakset_info_t::server_receiver = INVALID_SOCKET;
}

bool network_init_server(int port, bool stop_on_error) {
    static const char* const who = "network_init_server()";
    // Port 0 cannot be used, because network_server_port uses 0 to say that no server runs.
    if (port == 0) dbg->fatal(who, "Cannot host on port 0!");
    socket_list_t::reset();
    network_active = true;
    vector_tpl<std::string> addresses = env_t::listen;
    // Without configured addresses the server listens on all interfaces, with one socket for IPv6
    // and one for IPv4.
    if (addresses.empty()) {
        addresses.append("::");
        addresses.append("0.0.0.0");
    }
    const std::string port_text = std::to_string(port);
    bool fail = false;
    for (uint32 i = 0; i < addresses.get_count() && !fail; i++) {
        const char* name = addresses[i].c_str();
        dbg->message(who, "Preparing to bind address: \"%s\"", name);
        addrinfo hints{};
        // A name may resolve to both IPv4 and IPv6 addresses; the inner loop tries each. Fixing
        // the socket type keeps an address from being listed once per type.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE;
        addrinfo* res = nullptr;
        const int r = getaddrinfo(name, port_text.c_str(), &hints, &res);
        if (r != 0) {
            fail = true;
            server_failure(
                stop_on_error,
                "Call to getaddrinfo() failed for: \"%s\", error was: \"%s\" - check listen directive "
                "in jorvconf.tab!",
                name, gai_strerror(r));
            // Leaves before freeaddrinfo(), since a failed lookup gives no list to free.
            break;
        }
        dbg->message(who, "Attempting to bind listening sockets for: \"%s\"\n", name);
        for (const addrinfo* a = res; a && !fail; a = a->ai_next) {
            char text[NI_MAXHOST];
            const int nr =
                getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof(text), nullptr, 0, NI_NUMERICHOST);
            if (nr != 0) {
                dbg->warning(who, "Call to getnameinfo() failed with error: \"%s\"", gai_strerror(nr));
                continue;
            }
            dbg->message(who, "Potential bind address: %s", text);
            const SOCKET s = open_listen_socket(a, text, stop_on_error, fail);
            // Two kinds of failure meet here: a socket that could not be created or restricted to
            // IPv6 leaves fail unset, so the next address is tried, while a failed bind or listen
            // sets it and ends both loops.
            if (s == INVALID_SOCKET) continue;
            dbg->message(who, "Added valid listen socket for address: \"%s\"\n", text);
            socket_list_t::add_server(s);
        }
        freeaddrinfo(res);
    }
    // The start is all or nothing: if the second of two addresses cannot be bound, the socket
    // already listening on the first is dropped as well.
    if (fail || socket_list_t::get_server_sockets() == 0) {
        socket_list_t::reset();
        network_active = false;
        // With fail set the cause was already reported, so only the case of no usable address
        // needs a message.
        if (!fail) server_failure(stop_on_error, "%s", "Unable to add any server sockets!");
        return false;
    }
    printf("Server started, added %d server sockets\n", (int)socket_list_t::get_server_sockets());
    // Output to a pipe or file is buffered, so without the flush the line could appear much later.
    fflush(stdout);
    client_id = 0;
    network_server_port = (uint16)port;
    // Commands, clients and map counters of an earlier session must not reach the new one.
    clear_received();
    socket_list_t::reset_clients();
    nwc_ready_t::clear_map_counters();
    return true;
}

void network_reset_server() {
    clear_received();
    socket_list_t::reset_clients();
    nwc_ready_t::clear_map_counters();
}

bool prepare_for_server(char* address, char*, int) {
    if (env_t::external_ip_service.empty()) return false;
    cbuffer_t answer;
    // network_http_get returns null on success, so a non-null result means there is no address to
    // copy.
    if (network_http_get(env_t::external_ip_service.c_str(), "/get_IP.php", answer) != nullptr) return false;
    tstrncpy(address, answer.get_str(), 256);
    return true;
}

bool get_external_IP(cbuffer_t& my_ip, cbuffer_t& alt_ip) {
    my_ip.clear();
    alt_ip.clear();
    if (env_t::external_ip_service.empty()) return false;
    if (network_http_get(env_t::external_ip_service.c_str(), "/get_IP.php", my_ip) != nullptr) return false;
    // A colon occurs in IPv6 texts but not in IPv4 ones, so the second service is asked only for
    // an IPv6 address. Its failure leaves alt_ip empty and the result still true.
    if (strchr(my_ip.get_str(), ':') && !env_t::external_ipv4_service.empty()) {
        if (network_http_get(env_t::external_ipv4_service.c_str(), "/get_IP.php", alt_ip) != nullptr) {
            alt_ip.clear();
        }
        if (strcmp(my_ip.get_str(), alt_ip.get_str()) == 0) alt_ip.clear();
    }
    return true;
}

void remove_port_forwarding(int) {}

void network_core_shutdown() {
    clear_received();
    // A new game counts its joiners afresh.
    nwc_join_t::forget_joins();
    socket_list_t::reset();
    network_active = false;
    env_t::networkmode = false;
    network_server_port = 0;
}

uint32 network_get_client_id() {
    return client_id;
}

void network_set_client_id(uint32 id) {
    client_id = id;
}

namespace {
// Writes the command's packet; false (command deleted) when it cannot travel.
bool prepared(network_command_t* nwc) {
    // Both senders call this first. On false the command is already deleted, so they must return
    // without touching it.
    nwc->prepare_to_send();
    if (nwc->get_packet() && !nwc->get_packet()->has_failed()) return true;
    dbg->warning("network_send()", "command %d does not fit a packet; dropped", nwc->get_id());
    delete nwc;
    return false;
}
} // namespace

void network_send_all(network_command_t* nwc, bool exclude_us, uint8 player_nr) {
    if (!nwc || !prepared(nwc)) return;
    socket_list_t::send_all(nwc, true, player_nr);
    if (network_server_port && !exclude_us) {
        // The local copy never crosses a connection, so its packet is marked as the server's own
        // before it is queued. From then on the queue owns the command, which is why only the
        // other branch deletes it.
        nwc->get_packet()->sent_by_server();
        received().append(nwc);
    } else {
        delete nwc;
    }
}

void network_send_server(network_command_t* nwc) {
    if (!nwc || !prepared(nwc)) return;
    if (network_server_port) {
        nwc->get_packet()->sent_by_server();
        received().append(nwc);
    } else {
        // On a client the command leaves through the socket list; 15 as player number means no
        // company restriction applies.
        socket_list_t::send_all(nwc, true, 15);
        delete nwc;
    }
}

network_command_t* network_get_received_command() {
    // Commands leave in the order they were appended, and ownership passes to the caller.
    return received().empty() ? nullptr : received().remove_first();
}

network_command_t* network_check_activity(karte_t*, int timeout_ms) {
    std::vector<pollfd> fds;
    std::vector<uint32> slots;
    if (poll_sockets(fds, slots, POLLIN, timeout_ms) > 0) {
        const uint32 servers = socket_list_t::get_server_sockets();
        for (size_t i = 0; i < fds.size(); i++) {
            // Slots below the server count are listening sockets, where readable means a peer is
            // waiting. Connections accepted here are not in fds, so they are first read in a later
            // call.
            if (slots[i] >= servers || !(fds[i].revents & POLLIN)) continue;
            accept_connection(fds[i].fd);
        }
        for (size_t i = 0; i < fds.size(); i++) {
            // poll() reports hang-ups and errors even though only POLLIN was asked for; they go to
            // receive_nwc() like input, so that a broken connection is handled too.
            if (slots[i] < servers || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // An earlier receive may have closed or replaced this slot's connection.
            socket_info_t& slot = socket_list_t::get_client(slots[i]);
            // Comparing the descriptor catches a slot that is active again but belongs to another
            // connection.
            if (!slot.is_active() || slot.socket != fds[i].fd) continue;
            if (network_command_t* nwc = slot.receive_nwc()) {
                dbg->warning("network_check_activity()", "received cmd id=%d %s from socket[%d]",
                             nwc->get_id(), nwc->get_name(), fds[i].fd);
                received().append(nwc);
            }
        }
    }
    // Runs even when nothing was ready, so that commands queued earlier still come out. If three
    // connections each delivered one, this call returns the first and the next two calls can
    // return the others.
    return network_get_received_command();
}

void network_process_send_queues(int timeout_ms) {
    std::vector<pollfd> fds;
    std::vector<uint32> slots;
    // Only connections with something to send are asked for room.
    socket_list_t::fill_pollfds(fds, slots, POLLOUT);
    std::vector<pollfd> busy;
    std::vector<uint32> busy_slots;
    const uint32 servers = socket_list_t::get_server_sockets();
    for (size_t i = 0; i < fds.size(); i++) {
        // An idle connection nearly always has room, so including it would end the wait at once
        // although the busy ones are still full.
        if (slots[i] < servers || !socket_list_t::get_client(slots[i]).has_queued_packets()) continue;
        busy.push_back(fds[i]);
        busy_slots.push_back(slots[i]);
    }
    if (busy.empty()) return;
    int ready;
    do {
        ready = poll(busy.data(), (nfds_t)busy.size(), timeout_ms < 0 ? 0 : timeout_ms);
    } while (ready < 0 && errno == EINTR);
    // ready counts the entries not yet found, so the loop stops after the last one; a failed poll
    // gives a negative value and skips it.
    for (size_t i = 0; i < busy.size() && ready > 0; i++) {
        if (!(busy[i].revents & (POLLOUT | POLLHUP | POLLERR))) continue;
        ready--;
        socket_info_t& slot = socket_list_t::get_client(busy_slots[i]);
        // Handling an earlier entry may have closed or replaced this connection, so slot and
        // descriptor are checked again.
        if (slot.is_active() && slot.socket == busy[i].fd) slot.process_send_queue();
    }
}

bool network_check_server_connection() {
    if (network_server_port) return true;
    if (socket_list_t::get_playing_clients() == 0) return false;
    std::vector<pollfd> fds;
    std::vector<uint32> slots;
    // The zero timeout makes this a query without waiting; no ready socket still counts as
    // connected, and only a failing poll gives false.
    return poll_sockets(fds, slots, POLLIN | POLLOUT, 0) >= 0;
}

uint32 network_get_playing_clients() {
    return socket_list_t::get_playing_clients();
}

// Null until something is assigned, so it has to be tested before a call.
void (*network_frame_hook)(karte_t*) = nullptr;
