// The administration service: an administration client's request to the server and the
// server's answers. After the service code and a number it carries a text, the ban list or
// the client list, by code.
#pragma once

#include "network/network_cmd.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class address_list_t;
class socket_info_t;

class nwc_service_t : public network_command_t {
public:
    // The codes whose payload is a text, the ban list and the client list.
    enum {
        SRVC_LOGIN_ADMIN = 0,
        SRVC_GET_CLIENT_LIST = 2,
        SRVC_GET_BLACK_LIST = 5,
        SRVC_BAN_IP = 6,
        SRVC_UNBAN_IP = 7,
        SRVC_ANNOUNCE_SERVER = 8,
        SRVC_ADMIN_MSG = 11,
        SRVC_SHUTDOWN = 12
    };

    nwc_service_t() : network_command_t(NWC_SERVICE) {}
    ~nwc_service_t() override;
    void rdwr() override;
    const char* get_name() override { return "nwc_service_t"; }

    uint32 flag = 0;
    uint32 number = 0;
    plainstring text;
    // Read client list (owned), or the live list when a server writes it (null).
    vector_tpl<socket_info_t*>* socket_info = nullptr;
    // Ban list to write (not owned) or read (owned).
    address_list_t* address_list = nullptr;

private:
    bool owns_address_list = false;
};
