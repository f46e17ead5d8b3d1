/*
 * Turns texts, system addresses and packets into addresses with masks, and compares them for the
 * ban list. IPv4 addresses are held in host order with the first octet on top, so masks work by
 * plain bit operations, and the printable text is rebuilt whenever ip changes. The join check at
 * the end works on text alone and resolves nothing.
 */
#include "network/network_address.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>

#include "network/network_packet.h"
#include "network/network_socket.h"

net_address_t::net_address_t(uint32 ip, uint32 mask) : ip(ip), mask(mask) {
    init_str();
}

net_address_t::net_address_t(const char* text) : ip(0), mask(0) {
    const char* p = text ? text : "";
    for (int octet = 0; octet < 4; octet++) {
        if (*p < '0' || *p > '9') break;
        uint32 value = 0;
        while (*p >= '0' && *p <= '9') {
            value = (value * 10 + (uint32)(*p - '0')) % 256;
            p++;
        }
        // The shifts are 24, 16, 8 and 0: "10.1" sets 0x0A000000, then 0x00010000, and stops with
        // mask 0xFFFF0000.
        const int shift = 24 - 8 * octet;
        ip |= value << shift;
        mask |= 0xFFu << shift;
        if (*p != '.') break;
        p++;
    }
    init_str();
}

net_address_t net_address_t::from_sockaddr(const sockaddr* addr) {
    if (addr && addr->sa_family == AF_INET) {
        const sockaddr_in* v4 = (const sockaddr_in*)addr;
        return net_address_t(ntohl(v4->sin_addr.s_addr));
    }
    net_address_t a(0u, 0xFFFFFFFFu);
    if (addr && addr->sa_family == AF_INET6) {
        const in6_addr& v6 = ((const sockaddr_in6*)addr)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            uint32 v4;
            // The last four bytes of a mapped address are the IPv4 address in network order.
            memcpy(&v4, v6.s6_addr + 12, 4);
            return net_address_t(ntohl(v4));
        }
        a.ipv6 = true;
        memcpy(a.ip6, v6.s6_addr, 16);
        if (!inet_ntop(AF_INET6, &v6, a.ipstr, sizeof(a.ipstr))) a.ipstr[0] = 0;
    }
    return a;
}

void net_address_t::init_str() {
    snprintf(ipstr, sizeof(ipstr), "%i.%i.%i.%i", (int)((ip >> 24) & 255), (int)((ip >> 16) & 255),
             (int)((ip >> 8) & 255), (int)(ip & 255));
}

bool net_address_t::matches(const net_address_t& other) const {
    if (ipv6 || other.ipv6) return ipv6 && other.ipv6 && memcmp(ip6, other.ip6, 16) == 0;
    return ((other.ip ^ ip) & mask) == 0;
}

bool net_address_t::operator==(const net_address_t& o) const {
    return ip == o.ip && mask == o.mask && ipv6 == o.ipv6 && (!ipv6 || memcmp(ip6, o.ip6, 16) == 0);
}

void net_address_t::rdwr(packet_t* p) {
    p->rdwr_long(ip);
    p->rdwr_long(mask);
    if (p->is_loading()) {
        ipv6 = false;
        init_str();
    }
}

bool address_list_t::contains(const net_address_t& other) const {
    for (uint32 i = 0; i < get_count(); i++) {
        if ((*this)[i].matches(other)) return true;
    }
    return false;
}

void address_list_t::rdwr(packet_t* p) {
    uint32 count = get_count();
    p->rdwr_long(count);
    if (p->is_loading()) {
        // Each entry takes 8 bytes. The product needs 64 bits: in 32 bits a count of 0x20000001
        // would wrap to 8 and pass.
        if (p->is_overflow() || (uint64)count * 8 > p->get_remaining()) {
            p->failed();
            return;
        }
        for (uint32 i = 0; i < count; i++) {
            net_address_t a;
            a.rdwr(p);
            append(a);
        }
        return;
    }
    for (uint32 i = 0; i < count; i++) (*this)[i].rdwr(p);
}

bool network_address_is_joinable(const char* text) {
    // Longer than the longest host name with a port: nothing a resolver would take.
    constexpr size_t MAX_ADDRESS = 253 + 6;
    if (!text || !*text || strlen(text) > MAX_ADDRESS) return false;
    std::string host, port;
    network_split_address(text, host, port);
    const std::string all = text;
    const bool bracketed = all[0] == '[';
    // What follows the host must be nothing or ":" and the port; the split alone accepts
    // "[::1]junk" and "host:".
    const size_t host_end = bracketed ? all.find(']') + 1 : host.size();
    // Without a ']' find() returns npos, and adding 1 wraps it to 0.
    if (bracketed && host_end == 0) return false;
    if (host_end != all.size()) {
        if (all[host_end] != ':' || host_end + 1 == all.size()) return false;
        if (all.size() - host_end - 1 > 5) return false;
        for (size_t i = host_end + 1; i < all.size(); i++) {
            if (all[i] < '0' || all[i] > '9') return false;
        }
        // At most five digits remain, so strtol cannot overflow; "00000" and "99999" fail the
        // range test.
        const long number = strtol(all.c_str() + host_end + 1, nullptr, 10);
        if (number < 1 || number > 65535) return false;
    }
    if (host.empty()) return false;
    if (bracketed) {
        in6_addr v6;
        return inet_pton(AF_INET6, host.c_str(), &v6) == 1;
    }
    // A name of dot-separated labels of letters, digits and inner hyphens (IPv4 texts included).
    size_t label = 0;
    for (size_t i = 0; i <= host.size(); i++) {
        // A dot imagined after the end closes the last label by the same test as the others, so
        // "host." fails on its empty last label.
        const char c = i < host.size() ? host[i] : '.';
        if (c == '.') {
            // The zero test comes first, as host[i - 1] would lie before the text at i = 0. host[i
            // - label] is the label's first character.
            if (label == 0 || label > 63 || host[i - 1] == '-' || host[i - label] == '-') return false;
            label = 0;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
            label++;
        } else {
            return false;
        }
    }
    return true;
}
