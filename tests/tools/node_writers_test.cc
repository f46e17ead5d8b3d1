// Data blocks and children of the text, reference, ground, skin and sound nodes, and the
// generated WAV files.
#include <gtest/gtest.h>

#include "pakwriter/basic_writer.h"
#include "pakwriter/ground_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/skin_writer.h"
#include "pakwriter/sound_writer.h"
#include "pakwriter/wav_writer.h"

// Calls the writers with small arguments and compares the nodes, samples and WAV bytes they return
// with values written out by hand. All of it happens in memory, so no file or reader is involved
// and no test depends on another. Numbers are expected low byte first and node texts with a
// closing zero. The size ASSERTs end a test before it indexes into a list that is too short.
TEST(node_writers, text_and_xref_data) {
    EXPECT_EQ(basic_writer_t::text("ab").data, (std::vector<uint8>{'a', 'b', 0}));
    const pak_node_t x = basic_writer_t::xref(pak_node_t::letters("GOOD"), "Coal", true);
    EXPECT_EQ(x.type_name(), "XREF");
    EXPECT_EQ(x.data, (std::vector<uint8>{'G', 'O', 'O', 'D', 1, 'C', 'o', 'a', 'l', 0}));
    // The type takes four bytes, so the three letters of WAY are filled up with a zero. The flag 0
    // for false and the closing zero of the empty name follow.
    EXPECT_EQ(basic_writer_t::xref(pak_node_t::letters("WAY"), "", false).data,
              (std::vector<uint8>{'W', 'A', 'Y', 0, 0, 0}));
}

TEST(node_writers, grounds_and_skins_have_no_data_and_name_copyright_images_children) {
    const pak_node_t g = ground_writer_t::ground("Outside", "(c)", image_writer_t::image_array({}));
    const pak_node_t s = skin_writer_t::cursor("Marked", "(c)", image_writer_t::image_list({}));
    for (const pak_node_t* n : {&g, &s}) {
        EXPECT_TRUE(n->data.empty());
        ASSERT_EQ(n->children.size(), 3u);
        EXPECT_EQ(n->children[0].type_name(), "TEXT");
        EXPECT_EQ(n->children[1].data, (std::vector<uint8>{'(', 'c', ')', 0}));
    }
    EXPECT_EQ(g.type_name(), "GRND");
    EXPECT_EQ(g.children[0].data, (std::vector<uint8>{'O', 'u', 't', 's', 'i', 'd', 'e', 0}));
    EXPECT_EQ(g.children[2].type_name(), "IMG2");
    EXPECT_EQ(s.type_name(), "CURS");
    EXPECT_EQ(s.children[2].type_name(), "IMG1");
}

TEST(node_writers, sound_versions) {
    // The first word is the version with its top bit set: version 1 becomes 0x8001, stored as 01
    // 80.
    EXPECT_EQ(sound_writer_t::sound("a.wav", "", 3, 1).data, (std::vector<uint8>{0x01, 0x80, 3, 0}));
    // Version 2 is written when none is given. The -1 is stored as FF FF, and an empty name is
    // just the length 0, without a closing zero.
    EXPECT_EQ(sound_writer_t::sound("a.wav", "", -1).data,
              (std::vector<uint8>{0x02, 0x80, 0xFF, 0xFF, 0, 0}));
    // The length 5 counts the letters of b.wav but not the closing zero, which is written all the
    // same.
    EXPECT_EQ(sound_writer_t::sound("a.wav", "", 2, 2, "b.wav").data,
              (std::vector<uint8>{0x02, 0x80, 2, 0, 5, 0, 'b', '.', 'w', 'a', 'v', 0}));
    EXPECT_EQ(sound_writer_t::sound("a.wav", "", 0).children[0].data,
              (std::vector<uint8>{'a', '.', 'w', 'a', 'v', 0}));
}

TEST(node_writers, wav_is_16_bit_mono_pcm) {
    const std::vector<sint16> samples = wav_writer_t::tone(10, 440, 880, 10000);
    // 10 ms at 22050 samples per second make 220.5, cut down to 220.
    ASSERT_EQ(samples.size(), 220u);
    const std::vector<uint8> b = wav_writer_t::to_bytes(samples);
    ASSERT_EQ(b.size(), 44 + 440u);
    auto u32 = [&](size_t i) {
        // The top byte is widened before the shift, since a byte of 128 or more would reach the
        // sign bit of an int.
        return uint32(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | uint32(b[i + 3]) << 24);
    };
    auto u16 = [&](size_t i) { return uint16(b[i] | b[i + 1] << 8); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field: 484 - 8 = 476.
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1); // PCM
    EXPECT_EQ(u16(22), 1); // mono
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u16(34), 16); // bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(u32(40), 440u);
    // Faded in: the first sample is silent, and nothing clips.
    EXPECT_EQ(samples[0], 0);
    for (sint16 s : samples) EXPECT_LE(std::abs(int(s)), 10000);
    // Equal arguments must give equal noise, so that generated files are repeatable.
    EXPECT_EQ(wav_writer_t::noise(5, 100, 7), wav_writer_t::noise(5, 100, 7));
}
