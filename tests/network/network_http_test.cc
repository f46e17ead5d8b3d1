/*
 * Checks the HTTP client against a loopback listener that gives a prepared answer, from splitting
 * the address to storing the body. The header reader is tested alone first, since the length it
 * finds decides how much of a body the get and post calls take. Each request test starts its
 * listener before calling the client, then compares the returned error, null for success, with
 * what reached the buffer or file. Failed transfers must leave neither a partial text nor a
 * partial file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "network/http_header_reader.h"
#include "network/loopback_listener.h"
#include "network/network_http.h"
#include "network/network_socket.h"
#include "utils/cbuffer.h"

namespace {

// Without a port in the text the default 13353 is used. The brackets separate the colons of an
// IPv6 address from the one before the port and are not part of the host. An empty text gives an
// empty host with the default port.
TEST(network_address, HostAndPortAreSplitWithBracketsForIPv6) {
    struct {
        const char* text;
        const char* host;
        const char* port;
    } const cases[] = {{"example.org", "example.org", "13353"},
                       {"example.org:2000", "example.org", "2000"},
                       {"[::1]:2000", "::1", "2000"},
                       {"[::1]", "::1", "13353"},
                       {"", "", "13353"}};
    for (const auto& c : cases) {
        std::string host, port;
        network_split_address(c.text, host, port);
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

// Feeds a whole answer head to a reader.
http_header_reader_t read_head(const std::string& head) {
    http_header_reader_t r;
    for (char c : head) {
        // The reader says when it wants no more bytes, so a head may be passed together with the
        // start of its body, as the "abc" below.
        if (!r.feed((uint8)c)) break;
    }
    return r;
}

// A length of -1 means that none can be used: the header is missing, its value is not a number,
// or, like 99999999999, it does not fit into 32 bits.
TEST(http_header_reader, TakesTheLengthInAnyCaseAndCutsLongLines) {
    EXPECT_EQ(read_head("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n").get_content_length(), 5);
    EXPECT_EQ(read_head("HTTP/1.1 200 OK\r\ncontent-length:7\r\n\r\n").get_content_length(), 7);
    EXPECT_EQ(read_head("HTTP/1.1 200 OK\r\n\r\n").get_content_length(), -1);
    EXPECT_EQ(read_head("Content-Length: 99999999999\r\n\r\n").get_content_length(), -1);
    EXPECT_EQ(read_head("Content-Length: x\r\n\r\n").get_content_length(), -1);
    // A line of 2000 characters is cut and the next line is read as usual.
    const http_header_reader_t r =
        read_head("X-Long: " + std::string(2000, 'a') + "\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(r.get_content_length(), 3);
    // The cut line still counts as one, and neither the blank line nor the body counts.
    EXPECT_EQ(r.get_line_count(), 2u);
    EXPECT_TRUE(r.is_done());
    EXPECT_FALSE(r.is_chunked());
    EXPECT_TRUE(read_head("transfer-encoding: chunked\r\n\r\n").is_chunked());
    // The word alone is not enough; it has to be in the transfer-encoding header.
    EXPECT_FALSE(read_head("X-Note: chunked\r\n\r\n").is_chunked());
}

TEST(network_http, GetAppendsExactlyTheAnnouncedBody) {
    loopback_listener_t listener("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello world");
    listener.start();
    cbuffer_t body;
    // The text already in the buffer shows that the body is appended and does not replace it. Of
    // the 11 bytes after the head only the announced 5 are taken.
    body.append(">");
    EXPECT_EQ(network_http_get(listener.address().c_str(), "/list?format=csv", body), nullptr);
    EXPECT_STREQ(body.get_str(), ">hello");
    // The request is compared whole, so a change to the user agent, a header or their order has to
    // be made here as well.
    EXPECT_EQ(listener.request(), "GET /list?format=csv HTTP/1.1\r\nUser-Agent: Jorvalund/r8794\r\nHost: " +
                                      listener.address() + "\r\nConnection: close\r\n\r\n");
}

TEST(network_http, GetFailsOnBodiesOfWrongOrOversizedLength) {
    struct {
        // A std::string, because one answer contains a zero byte and a plain literal would end
        // there. Its count of 43 is 38 bytes of head and 5 of body.
        std::string answer;
        const char* error;
        // What the buffer holds afterwards: empty on errors, and also for the answer without a
        // length, which succeeds although text follows its head.
        const char* body;
    } const cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\nignored", nullptr, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\nabc",
         "Error: Bytes received does not match length!", ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "Error: Bytes received does not match length!",
         ""},
        // A zero byte would cut the text short: refused, not taken in part.
        {std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab\0cd", 43),
         "Error: Bytes received does not match length!", ""},
        // A chunked body has no length to go by: refused rather than read as no servers.
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "Error: chunked answers are not read!", ""},
    };
    for (const auto& c : cases) {
        loopback_listener_t listener(c.answer);
        listener.start();
        cbuffer_t body;
        const char* err = network_http_get(listener.address().c_str(), "/x", body);
        if (c.error) {
            EXPECT_STREQ(err, c.error) << c.answer;
        } else {
            EXPECT_EQ(err, nullptr) << c.answer;
        }
        EXPECT_STREQ(body.get_str(), c.body) << c.answer;
        listener.request();
    }
}

TEST(network_http, PostWithoutFileReadsOnlyTheHeadersAndTooLongFormsAreRefused) {
    loopback_listener_t listener("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
    listener.start();
    EXPECT_EQ(network_http_post(listener.address().c_str(), "/announce", "&a=1", nullptr), nullptr);
    EXPECT_NE(listener.request().find("\r\n\r\n&a=1"), std::string::npos);

    // 5000 characters are over the limit of 4096, so an error comes back instead of a form cut
    // short.
    const std::string huge(5000, 'x');
    EXPECT_STREQ(network_http_post(listener.address().c_str(), "/announce", huge.c_str(), nullptr),
                 "Error: String too long (>4096)");
}

TEST(network_http, PostBodiesGoToTheFileWholeOrNotAtAll) {
    const std::string file = ::testing::TempDir() + "jor_http_post_" + std::to_string(getpid()) + ".txt";
    struct {
        std::string answer;
        const char* error;
        // Null means that no file may exist afterwards.
        const char* stored;
    } const cases[] = {
        {"HTTP/1.1 200 OK\r\ncontent-length: 6\r\n\r\nstored and more", nullptr, "stored"},
        // The receiver's own error, and no half file left behind.
        {"HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\nshort", "Not enough bytes transferred", nullptr},
    };
    for (const auto& c : cases) {
        loopback_listener_t listener(c.answer);
        listener.start();
        const char* err = network_http_post(listener.address().c_str(), "/announce", "&a=1", file.c_str());
        if (c.error) {
            EXPECT_STREQ(err, c.error) << c.answer;
        } else {
            EXPECT_EQ(err, nullptr) << c.answer;
        }
        std::ifstream in(file, std::ios::binary);
        // Opening a missing file leaves the stream in a failed state, so good() also tells whether
        // the file exists.
        EXPECT_EQ(in.good(), c.stored != nullptr) << c.answer;
        if (c.stored) {
            // The extra parentheses around the first argument keep this from being parsed as a
            // function declaration.
            std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(got, c.stored);
        }
        listener.request();
        // Without this the first row's file would still be there when the second row expects none.
        std::remove(file.c_str());
    }
}

TEST(network_http, UnreachableAddressesGiveTheConnectErrors) {
    std::string address;
    {
        loopback_listener_t gone("");
        address = gone.address();
    }
    cbuffer_t body;
    EXPECT_EQ(std::string(network_http_get(address.c_str(), "/x", body)), "Could not connect to " + address);
    // A host name with spaces cannot be resolved. The error repeats the address as given, with its
    // port.
    EXPECT_EQ(std::string(network_http_get("no such host.invalid:80", "/x", body)),
              "Bad address no such host.invalid:80");
}

} // namespace
