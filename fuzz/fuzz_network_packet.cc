// Feeds bytes to the packet receiver over a local stream connection, split at points the input
// picks, and hands every completed packet to the command factory. Each command that reads is
// sent again as a copy and read back; the payload of the first packet is also tried under
// every command id, as a server and as a client.
// Input: byte 0 the split pattern and role, then the stream.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "network/network.h"
#include "network/network_cmd.h"
#include "network/network_packet.h"

namespace {

// Receives on s until nothing more is ready; every command that completes is returned.
void drain(packet_t*& p, int s, std::vector<network_command_t*>& out) {
    for (int rounds = 0; rounds < 64; rounds++) {
        if (!p) p = new packet_t(s);
        const uint16 before = p->get_current_index();
        p->recv();
        if (p->has_failed()) {
            delete p;
            p = nullptr;
            return;
        }
        if (!p->is_ready()) {
            if (p->get_current_index() == before) return;
            continue;
        }
        if (network_command_t* nwc = network_command_t::read_from_packet(p)) out.push_back(nwc);
        p = nullptr;
    }
}

// Sends the command's bytes again as a copy and reads them back through the factory.
void round_trip(network_command_t* nwc, int a, int b) {
    packet_t* copy = nwc->copy_packet();
    if (!copy) return;
    copy->send(a, false);
    const bool sent = copy->is_ready();
    delete copy;
    if (!sent) return;
    packet_t* p = nullptr;
    std::vector<network_command_t*> back;
    drain(p, b, back);
    delete p;
    for (network_command_t* c : back) delete c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 15) return 0;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    const uint8 pattern = data[0];
    network_server_port = (pattern & 0x80) ? 4000 : 0;
    std::vector<network_command_t*> got;
    packet_t* p = nullptr;
    size_t at = 1;
    while (at < size) {
        // Chunks of 1 to 16 bytes, by the pattern and the position.
        const size_t chunk = 1 + ((pattern + at) & 15);
        const size_t n = chunk < size - at ? chunk : size - at;
        if (send(pair[0], data + at, n, MSG_NOSIGNAL) != (ssize_t)n) break;
        at += n;
        drain(p, pair[1], got);
    }
    delete p;
    for (network_command_t* nwc : got) {
        round_trip(nwc, pair[0], pair[1]);
        delete nwc;
    }
    // The first payload under every id.
    if (size > 7) {
        const size_t payload = size - 7 < 512 ? size - 7 : 512;
        for (uint16 id = 0; id <= network_command_t::NWC_COUNT; id++) {
            uint8 header[6] = {uint8(payload + 6), uint8((payload + 6) >> 8), 1, 0, uint8(id), 0};
            send(pair[0], header, 6, MSG_NOSIGNAL);
            send(pair[0], data + 7, payload, MSG_NOSIGNAL);
            packet_t* q = nullptr;
            std::vector<network_command_t*> cmds;
            drain(q, pair[1], cmds);
            delete q;
            for (network_command_t* c : cmds) delete c;
        }
    }
    network_server_port = 0;
    close(pair[0]);
    close(pair[1]);
    return 0;
}
