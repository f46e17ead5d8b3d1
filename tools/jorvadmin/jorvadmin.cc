// jorvadmin: administers a running Jorvalund server from the command line through its
// administration service. The password is read from the environment (JORVADMIN_PASSWORD) or
// the first line of standard input, never from the command line, where others could see it.
//
//   jorvadmin ADDRESS COMMAND [ARGUMENT]
//
// Commands: announce, clients, kick ID, ban ID, bans, banip ADDRESS, unbanip ADDRESS,
// msg TEXT, shutdown, sync, companies, company NR, unlock NR, remove NR, lock NR.
// Every command waits for the server's answer, so exit status 0 means the server has carried
// it out. Exit status: 0 done, 1 usage, 2 no connection or no answer, 3 login refused.
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "network/network.h"
#include "network/network_address.h"
#include "network/network_cmd.h"
#include "network/network_packet.h"
#include "network/network_socket.h"
#include "network/nwc_service.h"
#include "network/socket_info.h"

namespace {

struct command_t {
    const char* name;
    uint32 code;
    // 0 none, 1 a number, 2 a text.
    int argument;
    // Whether the answer carries a report to print; the others are a bare confirmation.
    bool printed;
};

const command_t COMMANDS[] = {
    {"announce", nwc_service_t::SRVC_ANNOUNCE_SERVER, 0, false},
    {"clients", nwc_service_t::SRVC_GET_CLIENT_LIST, 0, true},
    {"kick", nwc_service_t::SRVC_KICK_CLIENT, 1, false},
    {"ban", nwc_service_t::SRVC_BAN_CLIENT, 1, false},
    {"bans", nwc_service_t::SRVC_GET_BLACK_LIST, 0, true},
    {"banip", nwc_service_t::SRVC_BAN_IP, 2, false},
    {"unbanip", nwc_service_t::SRVC_UNBAN_IP, 2, false},
    {"msg", nwc_service_t::SRVC_ADMIN_MSG, 2, false},
    {"shutdown", nwc_service_t::SRVC_SHUTDOWN, 0, false},
    {"sync", nwc_service_t::SRVC_FORCE_SYNC, 0, false},
    {"companies", nwc_service_t::SRVC_GET_COMPANY_LIST, 0, true},
    {"company", nwc_service_t::SRVC_GET_COMPANY_INFO, 1, true},
    {"unlock", nwc_service_t::SRVC_UNLOCK_COMPANY, 1, false},
    {"remove", nwc_service_t::SRVC_REMOVE_COMPANY, 1, false},
    {"lock", nwc_service_t::SRVC_LOCK_COMPANY, 1, false},
};

int usage() {
    fprintf(stderr, "usage: jorvadmin ADDRESS COMMAND [ARGUMENT]\ncommands:");
    for (const command_t& c : COMMANDS) fprintf(stderr, " %s", c.name);
    fprintf(stderr, "\n");
    return 1;
}

// The next service answer of code flag from the server, or null when none came within a minute
// (a busy server may be saving or sending the game meanwhile).
nwc_service_t* wait_answer(SOCKET s, uint32 flag) {
    for (int rounds = 0; rounds < 100; rounds++) {
        packet_t* p = new packet_t(s);
        for (int waits = 0; waits < 6000 && !p->is_ready() && !p->has_failed(); waits++) {
            pollfd fd{s, POLLIN, 0};
            if (poll(&fd, 1, 10) < 0) break;
            p->recv();
        }
        if (!p->is_ready()) {
            delete p;
            return nullptr;
        }
        network_command_t* nwc = network_command_t::read_from_packet(p);
        if (nwc && nwc->get_id() == network_command_t::NWC_SERVICE &&
            static_cast<nwc_service_t*>(nwc)->flag == flag)
            return static_cast<nwc_service_t*>(nwc);
        // Anything else a server sends to every connection is of no interest here.
        delete nwc;
    }
    return nullptr;
}

std::string password() {
    if (const char* pw = getenv("JORVADMIN_PASSWORD")) return pw;
    char line[1024] = "";
    if (!fgets(line, sizeof(line), stdin)) return "";
    line[strcspn(line, "\r\n")] = 0;
    return line;
}

void print_answer(const nwc_service_t& a) {
    if (a.socket_info) {
        for (uint32 i = 0; i < a.socket_info->get_count(); i++) {
            const socket_info_t* slot = (*a.socket_info)[i];
            printf("[%u] state %u", i, (unsigned)slot->state);
            if (slot->state == socket_info_t::playing) printf(" %s", slot->address.get_str());
            printf("\n");
        }
    } else if (a.address_list) {
        for (const net_address_t& address : *a.address_list) {
            const uint32 m = address.get_mask();
            printf("%s/%u.%u.%u.%u\n", address.get_str(), m >> 24, (m >> 16) & 255, (m >> 8) & 255, m & 255);
        }
    } else if (a.text) {
        fputs(a.text.c_str(), stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const command_t* command = nullptr;
    for (const command_t& c : COMMANDS) {
        if (strcmp(c.name, argv[2]) == 0) command = &c;
    }
    if (!command || (command->argument != 0) != (argc == 4) || argc > 4) return usage();
    env_t::init();
    const char* err = nullptr;
    const SOCKET s = network_open_address(argv[1], err);
    if (s == INVALID_SOCKET) {
        fprintf(stderr, "jorvadmin: %s\n", err);
        return 2;
    }
    if (command->code != nwc_service_t::SRVC_ANNOUNCE_SERVER) {
        nwc_service_t login(nwc_service_t::SRVC_LOGIN_ADMIN);
        const std::string pw = password();
        login.text = pw.c_str();
        nwc_service_t* answer = login.send(s) ? wait_answer(s, nwc_service_t::SRVC_LOGIN_ADMIN) : nullptr;
        const bool ok = answer && answer->number != 0;
        delete answer;
        if (!ok) {
            fprintf(stderr, "jorvadmin: login refused\n");
            network_close_socket(s);
            return 3;
        }
    }
    nwc_service_t request(command->code);
    if (command->argument == 1) request.number = (uint32)strtoul(argv[3], nullptr, 10);
    if (command->argument == 2) request.text = argv[3];
    if (!request.send(s)) {
        fprintf(stderr, "jorvadmin: the request could not be sent\n");
        network_close_socket(s);
        return 2;
    }
    int status = 0;
    nwc_service_t* answer = wait_answer(s, command->code);
    if (!answer) {
        fprintf(stderr, "jorvadmin: no answer\n");
        status = 2;
    } else if (command->printed) {
        print_answer(*answer);
    }
    delete answer;
    network_close_socket(s);
    return status;
}
