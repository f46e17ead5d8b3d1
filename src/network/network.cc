#include "network/network.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "network/network_world_command.h"
#include "tpl/slist_tpl.h"

uint16 network_server_port = 0;

namespace {
int listen_socket = -1;
slist_tpl<network_world_command_t*>& received() {
    static slist_tpl<network_world_command_t*> queue;
    return queue;
}
void clear_received() {
    while (!received().empty()) delete received().remove_first();
}
} // namespace

bool network_init_server(int port) {
    if (port == 0) dbg->fatal("network_init_server()", "Cannot host on port 0!");
    network_core_shutdown();
    listen_socket = socket(AF_INET6, SOCK_STREAM, 0);
    if (listen_socket >= 0) {
        const int on = 1;
        setsockopt(listen_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in6 addr{};
        addr.sin6_family = AF_INET6;
        addr.sin6_addr = in6addr_any;
        addr.sin6_port = htons((uint16)port);
        if (bind(listen_socket, (const sockaddr*)&addr, sizeof(addr)) != 0 ||
            listen(listen_socket, 32) != 0) {
            close(listen_socket);
            listen_socket = -1;
        }
    }
    if (listen_socket < 0) {
        dbg->fatal("network_init_server()", "Unable to bind a socket to port %d (%s)", port, strerror(errno));
    }
    network_server_port = (uint16)port;
    env_t::networkmode = true;
    return true;
}

bool prepare_for_server(char*, char*, int) {
    return false;
}

void remove_port_forwarding(int) {}

void network_core_shutdown() {
    if (listen_socket >= 0) close(listen_socket);
    listen_socket = -1;
    network_server_port = 0;
    env_t::networkmode = false;
    clear_received();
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
    return 0;
}
