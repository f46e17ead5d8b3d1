/*
 * Checks which texts network_address_is_joinable takes as a server address: a table covers the
 * syntax of host and port, and a second test covers the length limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "network/network_address.h"

namespace {

TEST(network_address_is_joinable, takes_names_and_addresses_with_an_optional_port) {
    // A bad port refuses the whole text: host:80x does not pass as port 80.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"localhost", true},
        {"game.example.org:13354", true},
        {"192.168.0.1", true},
        {"[::1]", true},
        {"[2001:db8::7]:65535", true},
        {"a-b.c1", true},
        {nullptr, false},
        {"", false},
        {":13353", false},      // no host
        {"host:", false},       // no port after the colon
        {"host:0", false},      // ports from 1
        {"host:65536", false},  // ... to 65535
        {"host:123456", false}, // more digits than a port
        {"host:+80", false},
        {"host:80x", false},
        {"::1", false}, // IPv6 only in brackets
        {"[::1", false},
        {"[::1]x", false},
        {"[::1]]:80", false},
        {"[not v6]", false},
        {"a b", false},
        {"a..b", false},
        {"-a.org", false},
        {"a-.org", false},
        {"host.", false},
        {"host/path", false},
        {"host\n", false},
        {"h\xc3\xa4st", false},
    };
    // One row holds a null text, so the failure message prints a word instead of streaming a null
    // pointer.
    for (const auto& c : cases)
        EXPECT_EQ(network_address_is_joinable(c.text), c.ok) << (c.text ? c.text : "null");
}

TEST(network_address_is_joinable, bounds_labels_and_the_whole_length) {
    // DNS allows labels of up to 63 characters; the extra a below makes 64.
    const std::string label63(63, 'a');
    EXPECT_TRUE(network_address_is_joinable((label63 + ".org").c_str()));
    EXPECT_FALSE(network_address_is_joinable((label63 + "a.org").c_str()));
    // Each round adds 64 characters, so five rounds give 320 and the ending makes 323. No label
    // exceeds 63, which leaves the whole length as the reason for the refusal.
    std::string long_name;
    while (long_name.size() < 300) long_name += label63 + ".";
    long_name += "org";
    EXPECT_FALSE(network_address_is_joinable(long_name.c_str()));
}

} // namespace
