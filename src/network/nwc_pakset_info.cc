#include "network/nwc_pakset_info.h"

#include "network/checksum.h"
#include "network/network_packet.h"

SOCKET nwc_pakset_info_t::server_receiver = INVALID_SOCKET;

nwc_pakset_info_t::~nwc_pakset_info_t() {
    delete chk;
}

void nwc_pakset_info_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_byte(flag);
    packet->rdwr_str(name);
    bool has_info = chk != nullptr && packet->is_saving();
    if (has_info) chk->finish();
    packet->rdwr_bool(has_info);
    if (has_info) {
        if (packet->is_loading() && !chk) chk = new checksum_t();
        chk->rdwr(packet);
    }
}
