#include "network/network.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jordebug.h"

uint16 network_server_port = 0;

namespace {
int listen_socket = -1;
}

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
}
