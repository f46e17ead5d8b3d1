/*
 * Checks SHA1 digests against published test values, with the input given in one block, in many
 * small ones and as single bytes. Input adds data and Result finishes the digest, after which only
 * Reset makes the object ready for new data. The digest bytes come in another order than the usual
 * notation, so a helper reorders them before the comparison.
 */
#include "utils/sha1.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The usual big-endian hexadecimal form of a digest written least significant byte first.
std::string standard_hex(const uint8* d) {
    std::string s;
    char buf[3];
    for (int w = 0; w < 5; w++) {
        // The highest byte of each 32-bit word is at offset 3, so the first word is printed as
        // d[3], d[2], d[1], d[0].
        for (int b = 3; b >= 0; b--) {
            snprintf(buf, sizeof(buf), "%02x", d[w * 4 + b]);
            s += buf;
        }
    }
    return s;
}

TEST(sha1, matches_the_standard_test_vectors) {
    struct vector_case {
        std::string input;
        int repeat;
        const char* digest;
    };
    // The third input has 56 bytes. With the marker byte and the 8-byte length it no longer fits
    // into one block of 64, so the padding runs into a second one.
    const vector_case cases[] = {
        {"abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // 64 bytes: the padding needs a block of its own.
        {"0123456701234567012345670123456701234567012345670123456701234567", 1,
         "e0c094e867ef46c350ef54a7f59dd60bed92ae83"},
    };
    for (const vector_case& c : cases) {
        SHA1 sha;
        // Each round is a separate call, so the million letters arrive one by one and partly
        // filled blocks must survive between calls.
        for (int i = 0; i < c.repeat; i++)
            sha.Input(reinterpret_cast<const uint8*>(c.input.data()), c.input.size());
        uint8 digest[20];
        ASSERT_TRUE(sha.Result(digest));
        EXPECT_EQ(standard_hex(digest), c.digest) << c.input.substr(0, 10);
    }
}

TEST(sha1, byte_and_block_input_agree) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    SHA1 a, b;
    a.Input(reinterpret_cast<const uint8*>(text), strlen(text));
    for (const char* p = text; *p; p++) b.Input((uint8)*p);
    uint8 da[20], db[20];
    ASSERT_TRUE(a.Result(da));
    ASSERT_TRUE(b.Result(db));
    EXPECT_EQ(memcmp(da, db, 20), 0);
    EXPECT_EQ(standard_hex(da), "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
}

TEST(sha1, input_after_result_corrupts) {
    SHA1 sha;
    sha.Input((uint8)'x');
    uint8 d[20];
    ASSERT_TRUE(sha.Result(d));
    ASSERT_TRUE(sha.Result(d)); // asking twice is fine
    // The padding is already part of the state, so further input cannot extend the message. The
    // object refuses results from here on.
    sha.Input((uint8)'y');
    EXPECT_FALSE(sha.Result(d));
    // Reset removes the error and the old data, so the digest below is that of the empty input,
    // not of x.
    sha.Reset();
    EXPECT_TRUE(sha.Result(d));
    EXPECT_EQ(standard_hex(d), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

} // namespace
