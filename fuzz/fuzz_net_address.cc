// Feeds texts to the address readers: the first line as a ban entry and a peer address that are
// matched both ways, the whole input split into host and port, and its bytes as a socket
// address of either family.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "network/network_address.h"
#include "network/network_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 12) return 0;
    const std::string text((const char*)data, size);
    const size_t cut = text.find('\n');
    const std::string ban = text.substr(0, cut);
    const std::string peer = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    const net_address_t a(ban.c_str()), b(peer.c_str());
    (void)a.matches(b);
    (void)b.matches(a);
    (void)(a == b);
    address_list_t list;
    list.append(a);
    (void)list.contains(b);
    std::string host, port;
    network_split_address(text.c_str(), host, port);
    sockaddr_storage ss{};
    memcpy(&ss, data, size < sizeof(ss) ? size : sizeof(ss));
    ss.ss_family = (size > 0 && (data[0] & 1)) ? AF_INET6 : AF_INET;
    const net_address_t c = net_address_t::from_sockaddr((const sockaddr*)&ss);
    (void)strlen(c.get_str());
    (void)c.matches(a);
    return 0;
}
