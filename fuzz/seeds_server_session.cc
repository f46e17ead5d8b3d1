// Writes client streams of a server session as seeds: an administrator login followed by
// service requests (client list, ban text, company report, unlock, admin message), a chat,
// a client's nickname, password, company changes and private line, and a login with the
// wrong password three times.
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "network/nwc_auth_player.h"
#include "network/nwc_chat.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_nick.h"
#include "network/nwc_service.h"
#include "seed_files.h"

namespace {
// The bytes of a command as it goes on the wire.
std::string wire(network_command_t& nwc) {
    int pair[2];
    std::string out;
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return out;
    if (nwc.send(pair[0])) {
        char buf[9000];
        const ssize_t n = recv(pair[1], buf, sizeof(buf), MSG_DONTWAIT);
        if (n > 0) out.assign(buf, (size_t)n);
    }
    close(pair[0]);
    close(pair[1]);
    return out;
}

std::string service(uint32 flag, uint32 number = 0, const char* text = nullptr) {
    nwc_service_t nwc(flag, number);
    if (text) nwc.text = text;
    return wire(nwc);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::vector<std::string> seeds;
    std::string admin = std::string(1, '\x05') + service(nwc_service_t::SRVC_LOGIN_ADMIN, 0, "pw");
    admin += service(nwc_service_t::SRVC_GET_CLIENT_LIST);
    admin += service(nwc_service_t::SRVC_BAN_IP, 0, "10.1");
    admin += service(nwc_service_t::SRVC_GET_COMPANY_LIST);
    admin += service(nwc_service_t::SRVC_UNLOCK_COMPANY, 2);
    admin += service(nwc_service_t::SRVC_ADMIN_MSG, 0, "hello");
    admin += service(nwc_service_t::SRVC_FORCE_SYNC);
    seeds.push_back(admin);
    nwc_chat_t chat("hi", 0, "Ada", nullptr);
    seeds.push_back(std::string(1, '\x11') + wire(chat));
    // A client's company business: a name, a password for company 2, new companies of both
    // kinds, a removal, a private line and one in the name of a company.
    std::string company(1, '\x23');
    nwc_nick_t nick("Bo");
    company += wire(nick);
    nwc_auth_player_t auth;
    auth.player_nr = 2;
    auth.hash[0] = 9;
    company += wire(auth);
    nwc_chg_player_t human(0, 0, 1, 4, 1, false), goods(0, 0, 1, 5, 2, true), removal(0, 0, 3, 4, 0, false);
    company += wire(human) + wire(goods) + wire(removal);
    nwc_chat_t whisper("psst", 2, "Bo", "Cy");
    company += wire(whisper);
    seeds.push_back(company);
    std::string wrong(1, '\x00');
    for (int i = 0; i < 3; i++) wrong += service(nwc_service_t::SRVC_LOGIN_ADMIN, 0, "no");
    seeds.push_back(wrong);
    return write_seed_files(argv[1], seeds);
}
