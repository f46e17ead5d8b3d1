// Runs a server over a small world with one fake client connection: the input is the byte
// stream that client sends (chat, nick, company password, company change and administration
// requests among them), split at points the input picks; every command that arrives is
// executed by the server as its main loop would.
// Input: byte 0 the split pattern, then the stream.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "command_world.h"
#include "dataobj/environment.h"
#include "network/network.h"
#include "network/network_cmd.h"
#include "network/network_socket_list.h"
#include "network/nwc_service.h"

namespace {
// A listening socket on the loopback, as the server's first slot.
int listener() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && (bind(fd, (sockaddr*)&a, sizeof(a)) != 0 || listen(fd, 1) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Executes what has arrived; a command the world's queue took is the queue's.
void serve(command_world_t& w) {
    for (network_command_t* nwc = network_check_activity(nullptr, 0); nwc;
         nwc = network_get_received_command()) {
        if (nwc->execute(&w.world)) delete nwc;
    }
    network_process_send_queues(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 14) return 0;
    static command_world_t* w = new command_world_t();
    static bool once = [] {
        env_t::server_admin_pw = "pw";
        env_t::server_announce = 0;
        env_t::networkmode = true;
        return true;
    }();
    (void)once;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    const int l = listener();
    if (l < 0) {
        close(pair[0]);
        close(pair[1]);
        return 0;
    }
    socket_list_t::reset();
    network_activate();
    socket_list_t::add_server(l);
    socket_list_t::add_client(pair[1], 0x7F000001u);
    network_server_port = 4000;
    nwc_service_t::forget_failed_logins();
    const uint8 pattern = data[0];
    size_t at = 1;
    while (at < size) {
        const size_t chunk = 1 + ((pattern + at) & 63);
        const size_t n = chunk < size - at ? chunk : size - at;
        if (send(pair[0], data + at, n, MSG_NOSIGNAL) != (ssize_t)n) break;
        at += n;
        serve(*w);
        // What the server sends back is read away, so its sends never fill the connection.
        char sink[4096];
        while (recv(pair[0], sink, sizeof(sink), MSG_DONTWAIT) > 0) {}
    }
    serve(*w);
    karte_t::clear_command_queue();
    while (network_command_t* nwc = network_get_received_command()) delete nwc;
    socket_list_t::reset();
    network_get_blacklist().clear();
    network_server_port = 0;
    env_t::quit_jorvalund = false;
    close(pair[0]);
    return 0;
}
