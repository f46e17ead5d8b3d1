// One step of the pak-set comparison between a client and the server: the step (flag), an
// object's key (or "pakset") and its finished checksum when one is carried. The server serves
// one client at a time and walks its table one object per request.
#pragma once

#include "network/network_cmd.h"
#include "network/pakset_info.h"
#include "utils/plainstring.h"

class checksum_t;

class nwc_pakset_info_t : public network_command_t {
public:
    enum {
        CL_INIT = 0,
        CL_WANT_NEXT = 1,
        CL_QUIT = 2,
        SV_ERROR = 10,
        SV_PAKSET = 11,
        SV_DATA = 12,
        SV_LAST = 19,
        UNDEFINED = 255
    };

    explicit nwc_pakset_info_t(uint8 flag = UNDEFINED) : network_command_t(NWC_PAKSETINFO), flag(flag) {}
    ~nwc_pakset_info_t() override;
    void rdwr() override;
    // The server's side of the exchange; does nothing on a client. Always true.
    bool execute(karte_t*) override;
    const char* get_name() override { return "nwc_pakset_info_t"; }

    uint8 flag;
    plainstring name;
    // Owned; null when none is carried.
    checksum_t* chk = nullptr;

    // The client the server is serving, -1 when none.
    static SOCKET server_receiver;
    // The server's next object for server_receiver.
    static stringhashtable_tpl<checksum_t*>::const_iterator server_iterator;

private:
    // Sends answer to dest; clears server_receiver when that fails.
    static void send_answer(nwc_pakset_info_t& answer, SOCKET dest);
};
