// A peer address with a mask, as the ban list and the client list keep it: an IPv4 address
// (an IPv4-mapped IPv6 peer counts as IPv4), or a native IPv6 peer's full address beside its
// empty IPv4 form. address_list_t is the ban list; its packet form holds the IPv4 parts.
#pragma once

#include "jortypes.h"
#include "tpl/vector_tpl.h"

struct sockaddr;
class packet_t;

class net_address_t {
public:
    // ip and mask with the first octet in the top byte.
    explicit net_address_t(uint32 ip = 0, uint32 mask = 0xFFFFFFFFu);
    // Up to four dot-separated numbers from the left; each present sets its octet and the
    // mask's octet (so "192.168" is 192.168.0.0 with mask 255.255.0.0).
    explicit net_address_t(const char* text);
    // A peer's address from the system; an IPv4-mapped IPv6 address becomes IPv4.
    static net_address_t from_sockaddr(const sockaddr* addr);

    // The other address lies in this entry's range; an IPv6 entry matches only that address.
    bool matches(const net_address_t& other) const;
    bool operator==(const net_address_t& o) const;
    bool operator!=(const net_address_t& o) const { return !(*this == o); }

    const char* get_str() const { return ipstr; }
    uint32 get_ip() const { return ip; }
    uint32 get_mask() const { return mask; }
    void set_mask(uint32 m) { mask = m; }
    bool is_ipv6() const { return ipv6; }
    // Writes or reads ip and mask; the text is rebuilt when reading.
    void rdwr(packet_t* p);

private:
    void init_str();

    uint32 ip;
    uint32 mask;
    bool ipv6 = false;
    uint8 ip6[16] = {};
    char ipstr[48];
};

class address_list_t : public vector_tpl<net_address_t> {
public:
    // Some entry's range holds the address.
    bool contains(const net_address_t& other) const;
    // Count, then ip and mask per entry. A count beyond what the packet still holds fails the
    // packet before anything is added.
    void rdwr(packet_t* p);
};

// Whether text is a server address a player may join: a host name, an IPv4 address or a
// bracketed IPv6 address, optionally followed by ":" and a port from 1 to 65535. The join
// dialog and the game load dialog's "net:" names both go through it before anything connects.
bool network_address_is_joinable(const char* text);
