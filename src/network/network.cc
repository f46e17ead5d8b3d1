#include "network/network.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "network/network_http.h"
#include "network/network_socket.h"
#include "network/network_socket_list.h"
#include "network/network_world_command.h"
#include "utils/cbuffer.h"
#include "utils/jorstring.h"
#include "tpl/slist_tpl.h"

uint16 network_server_port = 0;

namespace {
slist_tpl<network_world_command_t*>& received() {
    static slist_tpl<network_world_command_t*> queue;
    return queue;
}
void clear_received() {
    while (!received().empty()) delete received().remove_first();
}

// Binds and listens on one resolved address; the socket or INVALID_SOCKET with a reason.
SOCKET open_listen_socket(const addrinfo* a, const char*& why) {
    const SOCKET s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s == INVALID_SOCKET) {
        why = "socket";
        return s;
    }
    const int on = 1;
    if (a->ai_family == AF_INET6 && setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on)) != 0) {
        why = "setsockopt(IPV6_V6ONLY)";
        close(s);
        return INVALID_SOCKET;
    }
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (bind(s, a->ai_addr, a->ai_addrlen) != 0) {
        why = "bind";
        close(s);
        return INVALID_SOCKET;
    }
    if (listen(s, 32) != 0) {
        why = "listen";
        close(s);
        return INVALID_SOCKET;
    }
    network_set_socket_nodelay(s);
    return s;
}
} // namespace

bool network_init_server(int port, bool stop_on_error) {
    if (port == 0) dbg->fatal("network_init_server()", "Cannot host on port 0!");
    network_core_shutdown();
    socket_list_t::reset();
    vector_tpl<std::string> addresses = env_t::listen;
    if (addresses.empty()) {
        addresses.append("::");
        addresses.append("0.0.0.0");
    }
    const std::string port_text = std::to_string(port);
    for (const std::string& address : addresses) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE;
        addrinfo* res = nullptr;
        if (getaddrinfo(address.c_str(), port_text.c_str(), &hints, &res) != 0) {
            dbg->warning("network_init_server()", "Call to getaddrinfo() failed for: \"%s\"",
                         address.c_str());
            continue;
        }
        for (const addrinfo* a = res; a; a = a->ai_next) {
            const char* why = nullptr;
            const SOCKET s = open_listen_socket(a, why);
            if (s == INVALID_SOCKET) {
                dbg->warning("network_init_server()", "%s failed for \"%s\" (%s)", why, address.c_str(),
                             strerror(errno));
                continue;
            }
            socket_list_t::add_server(s);
        }
        freeaddrinfo(res);
    }
    if (socket_list_t::get_server_sockets() == 0) {
        socket_list_t::reset();
        if (stop_on_error) dbg->fatal("network_init_server()", "Unable to add any server sockets!");
        dbg->error("network_init_server()", "Unable to bind a socket to port %d", port);
        return false;
    }
    printf("Server started, added %u server sockets\n", (unsigned)socket_list_t::get_server_sockets());
    network_server_port = (uint16)port;
    env_t::networkmode = true;
    return true;
}

void network_reset_server() {
    clear_received();
    socket_list_t::reset_clients();
}

bool prepare_for_server(char* address, char*, int) {
    if (env_t::external_ip_service.empty()) return false;
    cbuffer_t answer;
    if (network_http_get(env_t::external_ip_service.c_str(), "/get_IP.php", answer) != nullptr) return false;
    tstrncpy(address, answer.get_str(), 256);
    return true;
}

bool get_external_IP(cbuffer_t& my_ip, cbuffer_t& alt_ip) {
    my_ip.clear();
    alt_ip.clear();
    if (env_t::external_ip_service.empty()) return false;
    if (network_http_get(env_t::external_ip_service.c_str(), "/get_IP.php", my_ip) != nullptr) return false;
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
    socket_list_t::reset();
    network_server_port = 0;
    env_t::networkmode = false;
    clear_received();
}

void network_process_send_queues(int) {
    // Commands travel within this process; there is nothing queued for sending.
}

uint32 network_get_client_id() {
    return 0;
}

void network_send_server(network_world_command_t* nwc) {
    if (env_t::server) {
        received().append(nwc);
    } else {
        dbg->warning("network_send_server()", "no connection to a server; command %u dropped", nwc->get_id());
        delete nwc;
    }
}

void network_send_all(network_world_command_t* nwc, bool exclude_us, uint8) {
    if (env_t::server && !exclude_us) {
        received().append(nwc);
    } else {
        delete nwc;
    }
}

network_world_command_t* network_get_received_command() {
    return received().empty() ? nullptr : received().remove_first();
}

network_world_command_t* network_check_activity(karte_t*, int) {
    return network_get_received_command();
}

bool network_check_server_connection() {
    return env_t::server != 0;
}

uint32 network_get_playing_clients() {
    return socket_list_t::get_playing_clients();
}
