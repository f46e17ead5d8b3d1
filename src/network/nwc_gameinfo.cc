/*
 * Answers an information query by writing a summary of the world to a temporary file, sending its
 * length and then its bytes, and closing the connection. A client that receives the command does
 * no more than reset len.
 */
#include "network/nwc_gameinfo.h"

#include <cstdio>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/gameinfo.h"
#include "dataobj/loadsave.h"
#include "jordebug.h"
#include "jorsys.h"
#include "jorworld.h"
#include "network/network_file_transfer.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_sync.h"

void nwc_gameinfo_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_long(len);
}

bool nwc_gameinfo_t::execute(karte_t* welt) {
    static const char* const who = "nwc_gameinfo_t::execute";
    if (!env_t::server) {
        len = 0;
        return true;
    }
    dbg->message(who, "%s", "");
    const SOCKET sender = get_sender();
    const std::string name = network_user_file("serverinfo.sve");
    loadsave_t file;
    if (file.wr_open(name.c_str(), loadsave_t::xml_bzip2, "info", nwc_sync_t::SYNC_VERSION)) {
        gameinfo_t info(welt);
        info.rdwr(&file);
        // The file has to be closed successfully before it is reopened for reading, or the
        // measured size could miss data still being written.
        const bool written = file.close() == nullptr;
        FILE* fp = written ? dr_fopen(name.c_str(), "rb") : nullptr;
        if (fp) {
            fseek(fp, 0, SEEK_END);
            const long size = ftell(fp);
            rewind(fp);
            nwc_gameinfo_t answer;
            answer.len = size > 0 ? (uint32)size : 0;
            if (!answer.send(sender)) {
                dbg->warning(who, "send of NWC_GAMEINFO failed");
            } else {
                char buffer[1024];
                size_t got;
                while ((got = fread(buffer, 1, sizeof(buffer), fp)) > 0) {
                    uint16 count = 0;
                    // The buffer holds 1024 bytes, so got fits into uint16. A short count ends the
                    // transfer like an error does.
                    if (!network_send_data(sender, buffer, (uint16)got, count, 250) || count != got) {
                        dbg->warning(who, "Client closed connection during transfer");
                        break;
                    }
                }
            }
            fclose(fp);
        }
        dr_remove(name.c_str());
    }
    // Runs on every path of the server, so if the summary could not be written the client sees the
    // connection close without an answer.
    socket_list_t::remove_client(sender);
    return true;
}
