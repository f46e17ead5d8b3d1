/*
 * Checks the run-length format for image rows by encoding, decoding, validating and copying small
 * hand-written word lists. A row is a gap count followed by a run header and its pixels, repeated
 * until a gap of 0 after a run ends the row. A header of 0x8000 + n marks n translucent pixels,
 * and 0x8000 in the place of a gap joins two runs that touch. The malformed lists must be refused
 * by check and decode alike, and copy_checked must agree with check on the same words.
 */
#include "display/rle_codec.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The transparent colour: encode turns it into gaps, and decode fills the gaps with it.
constexpr PIXVAL C = 0x73FE;

std::vector<PIXVAL> encode(const std::vector<PIXVAL>& px, int w, int h) {
    // The encoder writes through a bare pointer, so the buffer gets the worst-case size first and
    // is then cut to the number of words written.
    std::vector<PIXVAL> out(rle_codec_t::max_encoded_words(w, h));
    out.resize(rle_codec_t::encode(px.data(), w, h, C, out.data()));
    return out;
}

TEST(rle_codec_test, rows_encode_as_the_format_says) {
    struct case_t {
        std::vector<PIXVAL> row;
        std::vector<PIXVAL> words;
    } cases[] = {
        {{C, C, C, C}, {4, 0, 0}},
        {{C, 0x1234, 0x0001}, {1, 2, 0x1234, 0x0001, 0}},
        {{0x1111, C, C, 0x2222, C}, {0, 1, 0x1111, 2, 1, 0x2222, 0}},
        // Touching runs of different kinds are joined by 0x8000.
        {{0x1111, 0x8025, 0x8003}, {0, 1, 0x1111, 0x8000, 0x8001, 0x8025, 0x8000, 1, 0x8003, 0}},
        // Kinds alternating on every pixel: the largest encoding.
        {{0x8020, 1, 0x8020, 1}, {0, 0x8001, 0x8020, 0x8000, 1, 1, 0x8000, 0x8001, 0x8020, 0x8000, 1, 1, 0}},
    };
    // Transparent pixels after the last run are not stored, so the third row ends right after
    // 0x2222 and decode has to restore the final C. The last row takes 13 words: three for each of
    // its four pixels, plus the closing 0.
    for (const case_t& c : cases) {
        const int w = int(c.row.size());
        EXPECT_EQ(encode(c.row, w, 1), c.words);
        EXPECT_LE(c.words.size(), rle_codec_t::max_encoded_words(w, 1));
        std::vector<PIXVAL> back(c.row.size());
        EXPECT_TRUE(rle_codec_t::decode(c.words.data(), c.words.size(), w, 1, C, back.data()));
        EXPECT_EQ(back, c.row);
    }
}

TEST(rle_codec_test, check_finds_what_registration_needs) {
    // The first row takes 9 words and has a translucent run of 2 joined to a plain run of 2 that
    // holds player shade 3. The second row is empty, so its gap of 7 is accepted at width 4.
    const std::vector<PIXVAL> rows = {0, 0x8002, 0x8100, 0x8200, 0x8000, 2, 0x8003, 0x1234, 0, 7, 0, 0};
    rle_codec_t::check_result_t r = rle_codec_t::check(rows.data(), rows.size(), 4, 2);
    EXPECT_EQ(r.error, nullptr);
    EXPECT_EQ(r.words, rows.size());
    EXPECT_TRUE(r.has_translucent_runs);
    EXPECT_TRUE(r.has_player_colours);
    EXPECT_EQ(rle_codec_t::count_words(rows.data(), 2), rows.size());
    EXPECT_EQ(rle_codec_t::skip_rows(rows.data(), 1), rows.data() + 9);
}

TEST(rle_codec_test, check_refuses_malformed_rows) {
    struct case_t {
        std::vector<PIXVAL> words;
        int w, h;
    } cases[] = {
        {{0, 5, 1, 2, 3, 4, 5, 0}, 4, 1},         // run past the row end
        {{3, 2, 1, 2, 0}, 4, 1},                  // gap pushes the run past the end
        {{0, 2, 1, 2, 0}, 4, 2},                  // fewer rows than declared
        {{0, 9, 1, 2}, 10, 1},                    // run past the data
        {{0, 1, 1, 0x8000, 1, 1, 0x8000}, 10, 1}, // row never ends
        {{0, 0x7FFF}, 10, 1},
    };
    for (const case_t& c : cases) {
        EXPECT_NE(rle_codec_t::check(c.words.data(), c.words.size(), c.w, c.h).error, nullptr);
        // The buffer holds exactly w * h pixels, which leaves no slack for a run that goes past
        // the row end.
        std::vector<PIXVAL> out(size_t(c.w * c.h));
        EXPECT_FALSE(rle_codec_t::decode(c.words.data(), c.words.size(), c.w, c.h, C, out.data()));
    }
    // A transparent row may carry any gap.
    const std::vector<PIXVAL> empty_row = {500, 0, 0};
    EXPECT_EQ(rle_codec_t::check(empty_row.data(), 3, 4, 1).error, nullptr);
}

TEST(rle_codec_test, copy_checked_finds_what_check_finds_and_copies_every_word) {
    struct case_t {
        std::vector<PIXVAL> words;
        int w, h;
    } cases[] = {
        {{0, 0x8002, 0x8100, 0x8200, 0x8000, 2, 0x8003, 0x1234, 0, 7, 0, 0}, 4, 2},
        // Player shades only behind the first eight pixels of a long run, then words past the rows.
        {{0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x800F, 11, 12, 0, 99, 98}, 12, 1},
        {{0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x8010, 11, 12, 0}, 12, 1},
        {{0, 5, 1, 2, 3, 4, 5, 0}, 4, 1},
        {{0, 9, 1, 2}, 10, 1},
        {{0, 1, 1, 0x8000, 1, 1, 0x8000}, 10, 1},
        {{1, 2}, -1, 1},
    };
    for (const case_t& c : cases) {
        // One byte in, so the source words are unaligned.
        std::vector<uint8> bytes(c.words.size() * 2 + 1);
        // Copying bytes avoids writing PIXVALs through an odd address.
        memcpy(bytes.data() + 1, c.words.data(), c.words.size() * 2);
        std::vector<PIXVAL> out(c.words.size(), 0xDEAD);
        const auto copied = rle_codec_t::copy_checked(bytes.data() + 1, c.words.size(), c.w, c.h, out.data());
        const auto checked = rle_codec_t::check(c.words.data(), c.words.size(), c.w, c.h);
        EXPECT_EQ(copied.error, checked.error);
        // The other fields are compared only when check accepts the rows.
        if (!checked.error) {
            EXPECT_EQ(copied.words, checked.words);
            EXPECT_EQ(copied.has_translucent_runs, checked.has_translucent_runs);
            EXPECT_EQ(copied.has_player_colours, checked.has_player_colours);
        }
        // The copy is complete even for refused rows and for words behind the last row: the second
        // case must give back all 17 words, including 99 and 98.
        EXPECT_EQ(out, c.words);
    }
    // 0x800F is the last player shade and 0x8010 lies just past it. The indices 1 and 2 rely on
    // the order of the cases above.
    EXPECT_TRUE(rle_codec_t::check(cases[1].words.data(), cases[1].words.size(), 12, 1).has_player_colours);
    EXPECT_FALSE(rle_codec_t::check(cases[2].words.data(), cases[2].words.size(), 12, 1).has_player_colours);
}

} // namespace
