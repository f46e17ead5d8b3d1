// The administration service: an administration client's request to the server and the
// server's answers. After the service code and a number it carries a text, the ban list or
// the client list, by code. Only the server serves requests; each costs one pass over the
// socket list at most.
#pragma once

#include "network/network_cmd.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class address_list_t;
class cbuffer_t;
class socket_info_t;

class nwc_service_t : public network_command_t {
public:
    enum {
        SRVC_LOGIN_ADMIN = 0,
        SRVC_ANNOUNCE_SERVER = 1,
        SRVC_GET_CLIENT_LIST = 2,
        SRVC_KICK_CLIENT = 3,
        SRVC_BAN_CLIENT = 4,
        SRVC_GET_BLACK_LIST = 5,
        SRVC_BAN_IP = 6,
        SRVC_UNBAN_IP = 7,
        SRVC_ADMIN_MSG = 8,
        SRVC_SHUTDOWN = 9,
        SRVC_FORCE_SYNC = 10,
        SRVC_GET_COMPANY_LIST = 11,
        SRVC_GET_COMPANY_INFO = 12,
        SRVC_UNLOCK_COMPANY = 13,
        SRVC_REMOVE_COMPANY = 14,
        SRVC_LOCK_COMPANY = 15,
        SRVC_MAX = 16
    };
    // Failed logins after which the server closes the connection.
    static constexpr uint32 MAX_FAILED_LOGINS = 3;
    // Failed logins from one address, over all its connections, before each further attempt
    // has to wait: LOGIN_DELAY_MS after the next failure, doubling with each one up to
    // MAX_LOGIN_DELAY_MS. A login in that time is refused without a look at the password.
    static constexpr uint32 FREE_FAILED_LOGINS = 5;
    static constexpr uint32 LOGIN_DELAY_MS = 1000;
    static constexpr uint32 MAX_LOGIN_DELAY_MS = 60000;
    // The longest company report sent.
    static constexpr uint32 MAX_REPORT = 7936;

    nwc_service_t() : network_command_t(NWC_SERVICE) {}
    explicit nwc_service_t(uint32 flag, uint32 number = 0)
        : network_command_t(NWC_SERVICE), flag(flag), number(number) {}
    ~nwc_service_t() override;
    void rdwr() override;
    // Serves the request on the server; does nothing on a client. Always true.
    bool execute(karte_t* welt) override;
    const char* get_name() override { return "nwc_service_t"; }

    // Forgets the failed logins counted so far, per connection and per address (a server
    // start, tests).
    static void forget_failed_logins();
    // How long logins from the address ip must still wait, in ms; 0 when they may try now.
    static uint32 login_wait_ms(uint32 ip);
    // The company report of company nr, or of all companies in list form for nr above 14.
    static void company_report(karte_t* welt, uint32 nr, cbuffer_t& out);

    uint32 flag = 0;
    uint32 number = 0;
    plainstring text;
    // Read client list (owned), or the live list when a server writes it (null).
    vector_tpl<socket_info_t*>* socket_info = nullptr;
    // Ban list to write (not owned) or read (owned).
    address_list_t* address_list = nullptr;

private:
    // Serves a request of client c, whose connection is an administrator connection or not.
    void serve(karte_t* welt, uint32 c, bool admin);
    // Sends an answer of this code to the requester.
    void answer(nwc_service_t& nwc);
    // Judges a login of client c (not yet an administrator) and answers it.
    void log_in(uint32 c);

    bool owns_address_list = false;
};
