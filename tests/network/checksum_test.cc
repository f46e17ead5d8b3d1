/*
 * Checks which bytes a checksum takes in for each kind of value, and when it may be read, compared
 * or copied. Typed inputs are compared with the same bytes fed singly, by digest text. A digest is
 * ready once finish has run; further input then stops the program, while reset makes the checksum
 * unfinished again.
 */
#include "network/checksum.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Digest text of a checksum fed by the given function.
template <class F>
std::string digest_of(F feed) {
    checksum_t c;
    feed(c);
    c.finish();
    return c.get_str();
}

std::string digest_of_bytes(std::initializer_list<uint8> bytes) {
    return digest_of([&](checksum_t& c) {
        for (uint8 b : bytes) c.input(b);
    });
}

TEST(checksum, empty_digest_uses_reversed_word_order) {
    checksum_t c;
    c.finish();
    EXPECT_TRUE(c.is_valid());
    // The standard SHA-1 digest of no input starts with DA39A3EE; each 32-bit word prints with its
    // bytes reversed, hence EEA339DA. The argument of get_str counts bytes, so 4 gives eight hex
    // digits.
    EXPECT_STREQ(c.get_str(), "EEA339DA0D4B6B5EEFBF5532901860950907D8AF");
    EXPECT_STREQ(c.get_str(4), "EEA339DA");
    EXPECT_STREQ(c.get_str(0), "");
}

TEST(checksum, typed_values_have_fixed_byte_forms) {
    // Integers go in low byte first: 0x0102 becomes 02 01, and -2 as a sint16 is 0xFFFE, so FE FF.
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input((uint16)0x0102); }), digest_of_bytes({0x02, 0x01}));
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input((sint16)-2); }), digest_of_bytes({0xFE, 0xFF}));
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input((uint32)1); }), digest_of_bytes({1, 0, 0, 0}));
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input((sint32)-1); }),
              digest_of_bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input(true); }), digest_of_bytes({1}));
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input(false); }), digest_of_bytes({0}));
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input((sint8)-1); }), digest_of_bytes({0xFF}));
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input("ab"); }), digest_of_bytes({'a', 'b'}));
    EXPECT_EQ(digest_of([](checksum_t& c) { c.input((const char*)nullptr); }),
              digest_of([](checksum_t& c) { c.input("null"); }));
    // Width counts: 01 and 01 00 are different input although both values are 1.
    EXPECT_NE(digest_of([](checksum_t& c) { c.input((uint8)1); }),
              digest_of([](checksum_t& c) { c.input((uint16)1); }));
}

TEST(checksum, comparison_copy_and_combination) {
    checksum_t a, b;
    a.input((uint32)42);
    a.input("x");
    b.input((uint32)42);
    b.input("x");
    EXPECT_TRUE(a == b); // finishes both
    EXPECT_TRUE(a.is_valid());
    EXPECT_TRUE(b.is_valid());

    checksum_t copy(a);
    // The const comparison cannot finish its operands, so both must be valid beforehand; the last
    // death case shows the refusal.
    const checksum_t& ca = a;
    const checksum_t& cc = copy;
    EXPECT_TRUE(cc == ca);

    checksum_t assigned;
    assigned.input((uint8)7);
    assigned = a;
    EXPECT_TRUE(assigned.is_valid());
    EXPECT_STREQ(std::string(assigned.get_str()).c_str(), std::string(a.get_str()).c_str());

    // Combining feeds the 20 digest bytes in order.
    checksum_t combined;
    a.calc_checksum(&combined);
    checksum_t manual;
    checksum_t empty;
    empty.finish();
    std::string hex = a.get_str();
    // Each pair of hex digits becomes one byte again, so 40 digits give 20 inputs.
    for (size_t i = 0; i < 40; i += 2) manual.input((uint8)std::stoi(hex.substr(i, 2), nullptr, 16));
    EXPECT_TRUE(combined == manual);

    a.reset();
    EXPECT_FALSE(a.is_valid());
    a.finish();
    EXPECT_TRUE(a == empty);
}

TEST(checksum_death, misuse_stops_the_program) {
    // The threadsafe style runs the test binary afresh for each death statement instead of
    // continuing in a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            checksum_t c;
            c.finish();
            c.input((uint8)1);
        },
        "sha");
    EXPECT_DEATH(
        {
            checksum_t running;
            checksum_t copy(running);
        },
        "other.valid");
    EXPECT_DEATH(
        {
            const checksum_t a;
            const checksum_t b;
            (void)(a == b);
        },
        "valid && other.valid");
}

} // namespace
