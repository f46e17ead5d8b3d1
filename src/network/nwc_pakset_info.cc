/*
 * Walks a client through the server's pak set, one object per request, so that it can compare
 * checksums. CL_INIT claims the single server_receiver slot and puts server_iterator at the start
 * of the table; each CL_WANT_NEXT then sends one entry until SV_LAST frees the slot. Both are
 * static because every request arrives in a command object of its own.
 */
#include "network/nwc_pakset_info.h"

#include "jordebug.h"
#include "network/checksum.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"

SOCKET nwc_pakset_info_t::server_receiver = INVALID_SOCKET;
stringhashtable_tpl<checksum_t*>::const_iterator nwc_pakset_info_t::server_iterator;

nwc_pakset_info_t::~nwc_pakset_info_t() {
    delete chk;
}

void nwc_pakset_info_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_byte(flag);
    packet->rdwr_str(name);
    // has_info travels ahead of the checksum, so the reader learns whether one follows. When
    // loading it starts false and rdwr_bool fills it in.
    bool has_info = chk != nullptr && packet->is_saving();
    if (has_info) chk->finish();
    packet->rdwr_bool(has_info);
    if (has_info) {
        if (packet->is_loading() && !chk) chk = new checksum_t();
        chk->rdwr(packet);
    }
}

void nwc_pakset_info_t::send_answer(nwc_pakset_info_t& answer, SOCKET dest) {
    if (answer.chk) dbg->message("nwc_pakset_info_t::execute", "send info about %s", answer.name.c_str());
    // A failed SV_ERROR to a client that was turned away leaves the running comparison alone.
    if (!answer.send(dest) && dest == server_receiver) server_receiver = INVALID_SOCKET;
}

bool nwc_pakset_info_t::execute(karte_t*) {
    if (!network_server_port) return true;
    const SOCKET sender = get_sender();
    // A client that vanished without CL_QUIT would otherwise keep the slot, and later CL_INIT
    // requests would get SV_ERROR.
    if (server_receiver != INVALID_SOCKET && !socket_list_t::has_client(server_receiver)) {
        server_receiver = INVALID_SOCKET;
    }
    // Only the client being served walks the table or ends the walk; another connection
    // could otherwise steal its answers or cut its comparison short.
    if ((flag == CL_WANT_NEXT || flag == CL_QUIT) && sender != server_receiver) {
        dbg->warning("nwc_pakset_info_t::execute", "request %d from [%d] ignored: not the client compared",
                     flag, sender);
        return true;
    }
    nwc_pakset_info_t answer;
    const auto& info = pakset_info_t::get_info();
    switch (flag) {
    case CL_INIT:
        if (server_receiver != INVALID_SOCKET) {
            answer.flag = SV_ERROR;
            send_answer(answer, sender);
            return true;
        }
        server_receiver = sender;
        server_iterator = info.begin();
        answer.flag = SV_PAKSET;
        answer.name = "pakset";
        // The answer deletes its chk, so it must get a copy and not the shared checksum.
        answer.chk = new checksum_t(pakset_info_t::get_pakset_checksum());
        send_answer(answer, server_receiver);
        break;
    case CL_WANT_NEXT:
        // A table of two objects gives SV_PAKSET, SV_DATA, SV_DATA, SV_LAST.
        if (server_iterator == info.end()) {
            answer.flag = SV_LAST;
            send_answer(answer, server_receiver);
            server_receiver = INVALID_SOCKET;
        } else {
            answer.flag = SV_DATA;
            answer.name = server_iterator->key;
            answer.chk = new checksum_t(*server_iterator->value);
            ++server_iterator;
            send_answer(answer, server_receiver);
        }
        break;
    case CL_QUIT:
        server_receiver = INVALID_SOCKET;
        break;
    default:
        break;
    }
    return true;
}
