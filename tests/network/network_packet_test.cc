/*
 * Fixes the byte layout of values and packets, and how reading and writing behave when room or
 * data runs out. The memory_rw tests work on plain buffers, where the same rdwr calls write or
 * read depending on the flag given at construction. The packet tests send over a connected socket
 * pair and compare raw bytes, or feed raw bytes to a receiving packet until it is ready or has
 * failed. Both ends of a connection must agree on this layout, so a change to an expected byte
 * here is a change of the protocol.
 */
#include "network/network_packet.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "network/memory_rw.h"
#include "network/tcp_pair_kit.h"
#include "utils/log_capture.h"
#include "utils/plainstring.h"

namespace {

// Copies into a vector so that a comparison covers length and content, and a failure prints the
// bytes.
std::vector<uint8> bytes_of(const uint8* p, uint32 n) {
    return std::vector<uint8>(p, p + n);
}

TEST(memory_rw, EveryValueHasItsLittleEndianForm) {
    struct row_t {
        const char* what;
        // Each writer keeps its value in a variable because the rdwr calls take references: the
        // same call stores into it when reading.
        std::function<void(memory_rw_t&)> write;
        // Numbers have their low byte first, so 0x1234 is 0x34, 0x12. Texts are a 16-bit length
        // and the characters without a closing zero; an absent text is length 0, the same bytes an
        // empty one would have.
        std::vector<uint8> bytes;
    };
    const std::vector<row_t> rows = {
        {"uint8",
         [](memory_rw_t& m) {
             uint8 v = 0xAB;
             m.rdwr_byte(v);
         },
         {0xAB}},
        {"sint8",
         [](memory_rw_t& m) {
             sint8 v = -2;
             m.rdwr_byte(v);
         },
         {0xFE}},
        {"bool",
         [](memory_rw_t& m) {
             bool v = true;
             m.rdwr_bool(v);
         },
         {1}},
        {"uint16",
         [](memory_rw_t& m) {
             uint16 v = 0x1234;
             m.rdwr_short(v);
         },
         {0x34, 0x12}},
        {"sint16",
         [](memory_rw_t& m) {
             sint16 v = -2;
             m.rdwr_short(v);
         },
         {0xFE, 0xFF}},
        {"uint32",
         [](memory_rw_t& m) {
             uint32 v = 0x01020304;
             m.rdwr_long(v);
         },
         {4, 3, 2, 1}},
        {"sint32",
         [](memory_rw_t& m) {
             sint32 v = -2;
             m.rdwr_long(v);
         },
         {0xFE, 0xFF, 0xFF, 0xFF}},
        {"sint64",
         [](memory_rw_t& m) {
             sint64 v = -2;
             m.rdwr_longlong(v);
         },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"raw",
         [](memory_rw_t& m) {
             uint8 v[3] = {9, 8, 7};
             m.rdwr(v, 3);
         },
         {9, 8, 7}},
        {"char*",
         [](memory_rw_t& m) {
             char* v = (char*)"ab";
             m.rdwr_str(v);
         },
         {2, 0, 'a', 'b'}},
        {"absent char*",
         [](memory_rw_t& m) {
             char* v = nullptr;
             m.rdwr_str(v);
         },
         {0, 0}},
        {"plainstring",
         [](memory_rw_t& m) {
             plainstring v("xyz");
             m.rdwr_str(v);
         },
         {3, 0, 'x', 'y', 'z'}},
        {"absent plainstring",
         [](memory_rw_t& m) {
             plainstring v;
             m.rdwr_str(v);
         },
         {0, 0}},
        {"std::string",
         [](memory_rw_t& m) {
             std::string v = "q";
             m.rdwr_str(v);
         },
         {1, 0, 'q'}},
    };
    for (const row_t& r : rows) {
        // The longest row takes 8 bytes, so nothing overflows. Comparing up to the current index
        // also catches a value that writes too many or too few bytes.
        uint8 buf[16] = {};
        memory_rw_t w(buf, sizeof(buf), true);
        r.write(w);
        EXPECT_FALSE(w.is_overflow()) << r.what;
        EXPECT_EQ(bytes_of(buf, w.get_current_index()), r.bytes) << r.what;
    }
}

TEST(memory_rw, ReadingTakesOnlyTheBytesThereAre) {
    // A bool byte of 2 is true.
    uint8 two[1] = {2};
    memory_rw_t b(two, 1, false);
    bool flag = false;
    b.rdwr_bool(flag);
    EXPECT_TRUE(flag);

    // Two bytes left for a uint32: only the low two bytes change.
    uint8 buf[2] = {0x11, 0x22};
    memory_rw_t r(buf, 2, false);
    uint32 v = 0xAABBCCDD;
    r.rdwr_long(v);
    EXPECT_TRUE(r.is_overflow());
    // The two bytes 0x11, 0x22 fill the low half as 0x2211, and the upper half 0xAABB keeps its
    // old value. A caller must therefore check is_overflow before using a value.
    EXPECT_EQ(v, 0xAABB2211u);
    EXPECT_EQ(r.get_current_index(), 2u);

    // Length 0 is the absent text; a text cut by the end is absent too.
    uint8 texts[] = {0, 0, 5, 0, 'a', 'b'};
    memory_rw_t t(texts, sizeof(texts), false);
    // A copy on the heap and not a literal, because reading replaces the text a char* holds.
    char* s = strdup("old");
    t.rdwr_str(s);
    EXPECT_EQ(s, nullptr);
    plainstring p("old");
    // This text announces 5 characters with only 2 left. The result is no text at all, neither
    // "ab" nor the old value.
    t.rdwr_str(p);
    EXPECT_EQ(p.c_str(), nullptr);
    EXPECT_TRUE(t.is_overflow());
}

TEST(memory_rw, MovingThePositionOrTheEndKeepsTheRoomLeft) {
    uint8 buf[8] = {};
    // The end is set to 4 in a buffer of 8, so that moving it to 8 later stays inside real memory.
    memory_rw_t w(buf, 4, true);
    // Past the end: no room, and a write copies nothing and overflows.
    w.set_index(6);
    // Position 6 is past the end at 4. The room left is unsigned, so a plain subtraction would
    // give a huge number instead of 0.
    EXPECT_EQ(w.get_remaining(), 0u);
    uint16 v = 0x0201;
    w.rdwr_short(v);
    EXPECT_TRUE(w.is_overflow());
    EXPECT_EQ(w.get_current_index(), 6u);
    EXPECT_EQ(bytes_of(buf, 8), (std::vector<uint8>(8, 0)));
    // A later end gives the room back; an end before the position takes it.
    w.set_max_size(8);
    EXPECT_EQ(w.get_remaining(), 2u);
    // The overflow above does not block later writes once there is room again.
    w.rdwr_short(v);
    EXPECT_EQ(buf[6], 1);
    EXPECT_EQ(buf[7], 2);
    EXPECT_EQ(w.get_remaining(), 0u);
    w.set_index(1);
    EXPECT_EQ(w.get_remaining(), 7u);
    // The end now equals the position, which leaves no room: the 9 is not written and the position
    // stays at 1.
    w.set_max_size(1);
    EXPECT_EQ(w.get_remaining(), 0u);
    uint8 b = 9;
    w.rdwr_byte(b);
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(w.get_current_index(), 1u);
}

TEST(memory_rw, TooLongATextOverflowsAndPacketsAreNotSent) {
    uint8 buf[4];
    memory_rw_t w(buf, sizeof(buf), true);
    std::string text = "abcdef";
    // The text needs 8 bytes, 2 for its length and 6 for its characters, and the buffer has 4.
    w.rdwr_str(text);
    EXPECT_TRUE(w.is_overflow());

    tcp_pair_kit::pair_t pair;
    ASSERT_TRUE(pair.ok());
    packet_t p;
    // 8200 characters do not fit a packet, whose largest accepted size is 8192 bytes with its
    // header.
    std::string big(8200, 'x');
    p.rdwr_str(big);
    EXPECT_TRUE(p.has_failed());
    // Sending a failed packet puts nothing on the wire, not even a header, so the other end never
    // sees a cut packet.
    p.send(pair.a, true);
    EXPECT_EQ(tcp_pair_kit::read_some(pair.b, 50), "");
}

TEST(memory_rw, AppendCopiesWrittenAndTailCopiesUnread) {
    uint8 a[8], b[8] = {1, 2, 3, 4}, out[16];
    memory_rw_t written(a, sizeof(a), true);
    uint16 v = 0x0605;
    written.rdwr_short(v);
    memory_rw_t unread(b, 4, false);
    uint8 first = 0;
    unread.rdwr_byte(first);
    memory_rw_t w(out, sizeof(out), true);
    // append takes what the other buffer has written so far, here 5, 6. append_tail takes what is
    // still unread: byte 1 has been read above, so 2, 3, 4 follow.
    w.append(written);
    w.append_tail(unread);
    EXPECT_EQ(bytes_of(out, w.get_current_index()), (std::vector<uint8>{5, 6, 2, 3, 4}));

    // append needs a source that was written and append_tail one that is being read; the wrong
    // kind stops at an assertion. EXPECT_DEATH runs the call in a child process, so the buffers
    // here are not changed, and it needs assertions compiled in.
    EXPECT_DEATH(unread.append(written), "saving && mem.saving");
    EXPECT_DEATH(w.append_tail(written), "saving && !mem.saving");
}

TEST(packet, HeaderAndPayloadOnTheWire) {
    tcp_pair_kit::pair_t pair;
    ASSERT_TRUE(pair.ok());
    packet_t p;
    p.set_id(3);
    uint16 one = 1;
    sint32 minus_two = -2;
    p.rdwr_short(one);
    p.rdwr_long(minus_two);
    packet_t copy(p);
    p.send(pair.a, true);
    EXPECT_TRUE(p.is_ready());
    // The header is three 16-bit numbers: size 12, which includes the 6 header bytes, version 1
    // and id 3. Then come the payload's 1 and -2. The length is given because the literal contains
    // zero bytes.
    const std::string want("\x0C\x00\x01\x00\x03\x00\x01\x00\xFE\xFF\xFF\xFF", 12);
    EXPECT_EQ(tcp_pair_kit::read_some(pair.b), want);
    // The copy writes its own header when it is sent.
    copy.send(pair.a, true);
    EXPECT_EQ(tcp_pair_kit::read_some(pair.b), want);
}

// Sends bytes one at a time and lets a packet receive after each; the calls it took.
int receive_byte_by_byte(packet_t& p, int writer, const std::vector<uint8>& bytes) {
    int calls = 0;
    for (uint8 byte : bytes) {
        EXPECT_EQ(send(writer, &byte, 1, 0), 1);
        // Before the last byte the packet is neither ready nor failed, so this wait usually runs
        // to its limit, which is why the limit is short.
        tcp_pair_kit::wait_until([&] { return p.is_ready() || p.has_failed(); }, [&] { p.recv(); }, 20);
        calls++;
        // A bad size or version can fail the packet before all its bytes are sent; the rest is
        // then left out.
        if (p.has_failed()) break;
    }
    return calls;
}

TEST(packet, ReceivedPiecewiseAndCheckedForSizeAndVersion) {
    // 6 is a packet with a header only and 8192 the largest; 5 and 8193 lie just outside. The row
    // with version 2 has a valid size, so it must fail without the size warning.
    struct row_t {
        uint16 size;
        uint16 version;
        bool ok;
        bool size_warning;
    } rows[] = {{6, 1, true, false}, {12, 1, true, false},   {8192, 1, true, false},
                {5, 1, false, true}, {8193, 1, false, true}, {12, 2, false, false}};
    for (const row_t& r : rows) {
        tcp_pair_kit::pair_t pair;
        ASSERT_TRUE(pair.ok());
        std::vector<uint8> bytes = {
            uint8(r.size), uint8(r.size >> 8), uint8(r.version), uint8(r.version >> 8), 7, 0};
        // For a size out of range only the header is sent, as the packet has to be refused on that
        // alone.
        if (r.size > 6 && r.size <= 8192) bytes.resize(r.size, 0x5A);
        // Captured anew for each row, so that a warning from an earlier row is not found again.
        log_capture_t log(3);
        packet_t p(pair.b);
        // Waiting after each of 8192 bytes would take far too long, so the largest packet is fed
        // in two parts.
        if (r.size == 8192) {
            // The header byte by byte, the payload at once.
            receive_byte_by_byte(p, pair.a, std::vector<uint8>(bytes.begin(), bytes.begin() + 6));
            // A complete header alone must not make the packet ready while its payload is missing.
            ASSERT_FALSE(p.is_ready());
            ASSERT_EQ(send(pair.a, bytes.data() + 6, bytes.size() - 6, 0), (ssize_t)bytes.size() - 6);
            tcp_pair_kit::wait_until([&] { return p.is_ready() || p.has_failed(); }, [&] { p.recv(); });
        } else {
            receive_byte_by_byte(p, pair.a, bytes);
        }
        EXPECT_EQ(p.is_ready(), r.ok) << r.size << " v" << r.version;
        EXPECT_EQ(p.has_failed(), !r.ok) << r.size << " v" << r.version;
        std::string wrong = "has wrong size (";
        wrong += std::to_string(r.size);
        wrong += ")";
        const bool warned = log.text().find(wrong) != std::string::npos;
        EXPECT_EQ(warned, r.size_warning) << r.size;
        if (r.ok) {
            EXPECT_EQ(p.get_id(), 7);
            // A received packet stands just behind its header, ready for the first payload value.
            // For size 8192 that leaves 8186 bytes.
            EXPECT_EQ(p.get_current_index(), 6u);
            EXPECT_EQ(p.get_remaining(), (uint32)r.size - 6);
        }
    }
}

TEST(packet, AClosedConnectionFailsTheReceivingPacket) {
    tcp_pair_kit::pair_t pair;
    ASSERT_TRUE(pair.ok());
    packet_t p(pair.b);
    // Half of the 6 header bytes, so the connection ends in the middle of a packet.
    const uint8 half[3] = {12, 0, 1};
    send(pair.a, half, 3, 0);
    close(pair.a);
    // The descriptor is closed already and its number may be given out again, so the pair must not
    // keep it.
    pair.a = -1;
    tcp_pair_kit::wait_until([&] { return p.has_failed(); }, [&] { p.recv(); });
    EXPECT_TRUE(p.has_failed());
    // Without a valid socket the packet has failed from construction on, before any recv.
    EXPECT_TRUE(packet_t(INVALID_SOCKET).has_failed());
}

} // namespace
