// Feeds a stream of answer packets, as a server might send them, to the client's side of the
// pak-set comparison over a small own table, until the exchange ends, then writes the report.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "network/network_cmd.h"
#include "network/network_cmp_pakset.h"
#include "network/network_packet.h"
#include "network/nwc_pakset_info.h"
#include "network/pakset_info.h"
#include "utils/cbuffer.h"

namespace {
// The whole answer stream is written into one end of a socket pair before anything is read, then
// taken apart packet by packet at the other end and handed to one comparison object. The own table
// is built on the first input and kept for the process, so later inputs are compared with the same
// four objects.
void fill_table() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* const names[] = {"coal", "road", "oak", "bus"};
    for (uint32 i = 0; i < 4; i++) {
        checksum_t* c = new checksum_t();
        c->input(i);
        pakset_info_t::append(names[i], uint32('G') | uint32('O') << 8 | uint32('O') << 16, c);
    }
    pakset_info_t::calculate_checksum();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 15) return 0;
    fill_table();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    if (send(pair[0], data, size, MSG_NOSIGNAL) != (ssize_t)size) {
        close(pair[0]);
        close(pair[1]);
        return 0;
    }
    // Ends the stream, so a last packet that is cut short meets the end of the data instead of
    // waiting for more.
    shutdown(pair[0], SHUT_WR);
    pakset_comparison_t comparison;
    for (int packets = 0; packets < 4096; packets++) {
        packet_t* p = new packet_t(pair[1]);
        for (int rounds = 0; rounds < 64 && !p->is_ready() && !p->has_failed(); rounds++) p->recv();
        if (!p->is_ready()) {
            delete p;
            break;
        }
        network_command_t* nwc = network_command_t::read_from_packet(p);
        // The factory has taken over p even when it returns null, so p is not deleted here; the
        // next packet is tried.
        if (!nwc) continue;
        // Stays so for any other command, which is dropped while the exchange goes on.
        uint8 next = nwc_pakset_info_t::CL_WANT_NEXT;
        if (nwc->get_id() == network_command_t::NWC_PAKSETINFO) {
            next = comparison.take_answer(*static_cast<nwc_pakset_info_t*>(nwc));
        }
        delete nwc;
        if (next != nwc_pakset_info_t::CL_WANT_NEXT) break;
    }
    cbuffer_t msg;
    comparison.report(msg);
    if (comparison.get_differences() > comparison.get_object_count() + 11) __builtin_trap();
    close(pair[0]);
    close(pair[1]);
    return 0;
}
