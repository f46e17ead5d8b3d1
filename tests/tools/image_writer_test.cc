// Images written by the pak writer decode back to the drawn pixels with the game's codec,
// and the older layouts put each field where those versions keep it.
#include <gtest/gtest.h>

#include "descriptor/image.h"
#include "descriptor/reader/image_reader.h"
#include "descriptor/reader/obj_node_data.h"
#include "display/rle_codec.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"

namespace {

uint16 word_at(const std::vector<uint8>& d, size_t i) {
    return uint16(d[i] | d[i + 1] << 8);
}

} // namespace

TEST(image_writer, version_3_image_round_trips_through_the_codec) {
    // Transparent border, player colours, a light colour and plain pixels side by side.
    pak_raster_t r(12, 9);
    pak_draw_t::fill_circle(r, 6, 4, 3, pak_raster_t::rgb(200, 40, 40));
    r.set(3, 2, pak_raster_t::PLAYER_COLOUR + 5);
    r.set(4, 2, 0x8012);
    r.set(8, 6, 0);
    const pak_node_t n = image_writer_t::image(r, -7, 3, true);
    ASSERT_EQ(n.type_name(), "IMG");
    const std::vector<uint8>& d = n.data;
    ASSERT_GE(d.size(), 10u);
    const sint16 x = sint16(word_at(d, 0)), y = sint16(word_at(d, 2)), w = sint16(word_at(d, 4));
    const sint16 h = sint16(d[7] | d[8] << 8);
    EXPECT_EQ(d[6], 3);
    EXPECT_EQ(d[9], 1);
    // Cropped to the used pixels: the circle spans 3..9 x 1..7.
    EXPECT_EQ(x, -7 + 3);
    EXPECT_EQ(y, 3 + 1);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 7);
    std::vector<PIXVAL> words((d.size() - 10) / 2);
    for (size_t i = 0; i < words.size(); i++) words[i] = word_at(d, 10 + 2 * i);
    std::vector<PIXVAL> out(size_t(w) * size_t(h));
    ASSERT_TRUE(rle_codec_t::decode(words.data(), words.size(), w, h, pak_raster_t::TRANSPARENT, out.data()));
    EXPECT_EQ(rle_codec_t::count_words(words.data(), h), words.size());
    for (int j = 0; j < h; j++) {
        for (int i = 0; i < w; i++)
            EXPECT_EQ(out[size_t(j) * size_t(w) + size_t(i)], r.get(i + 3, j + 1)) << i << "," << j;
    }
}

TEST(image_writer, empty_raster_gives_an_image_without_data) {
    const pak_node_t n = image_writer_t::image(pak_raster_t(5, 5));
    EXPECT_EQ(n.data, (std::vector<uint8>{0, 0, 0, 0, 0, 0, 3, 0, 0, 1}));
}

TEST(image_writer, full_square_rows_keep_every_pixel_in_one_run) {
    pak_raster_t r(2, 2, 7);
    r.set(1, 1, pak_raster_t::TRANSPARENT);
    EXPECT_EQ(image_writer_t::full_square_words(r), (std::vector<uint16>{0, 2, 7, 7, 0, 0, 2, 7, 0, 0}));
}

TEST(image_writer, old_versions_place_offsets_sizes_and_length_by_version) {
    const std::vector<uint16> words = {1, 2, 0x8003, 0};
    const pak_node_t v0 = image_writer_t::image_old(0, 5, 6, 7, 8, words, true);
    EXPECT_EQ(v0.data, (std::vector<uint8>{5, 7, 6, 8, 4, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 3, 0x80, 0, 0}));
    const pak_node_t v2 = image_writer_t::image_old(2, -1, 6, 7, 8, words, false);
    EXPECT_EQ(v2.data, (std::vector<uint8>{0xFF, 0xFF, 6, 0, 7, 8, 2, 4, 0, 0, 1, 0, 2, 0, 3, 0x80, 0, 0}));
    // The 16-bit length field cannot say more than 65535 words: the data is cut to match it.
    const pak_node_t long_v1 = image_writer_t::image_old(1, 0, 0, 1, 1, std::vector<uint16>(70000, 1), true);
    EXPECT_EQ(word_at(long_v1.data, 7), 0xFFFF);
    EXPECT_EQ(long_v1.data.size(), 10 + 2 * 0xFFFFu);
}

TEST(image_writer, lists_count_their_children) {
    std::vector<pak_node_t> images(3, image_writer_t::image(pak_raster_t(1, 1, 5)));
    const pak_node_t list = image_writer_t::image_list(images);
    EXPECT_EQ(list.type_name(), "IMG1");
    EXPECT_EQ(list.data, (std::vector<uint8>{3, 0}));
    EXPECT_EQ(list.children.size(), 3u);
    const pak_node_t array = image_writer_t::image_array({list, list});
    EXPECT_EQ(array.type_name(), "IMG2");
    EXPECT_EQ(array.data, (std::vector<uint8>{2, 0}));
}

TEST(image_writer, every_version_reads_back_through_the_image_reader) {
    // Rows: clear 0, run 2 (a player colour and a plain pixel), end; then clear 1, run 1, end.
    // The last pixel differs per version so that the reader shares none of the images.
    auto words_of = [](int version) {
        return std::vector<uint16>{0, 2, 0x8002, 0x1234, 0, 1, 1, uint16(0x0421 + version), 0};
    };
    struct case_t {
        int version;
        pak_node_t node;
        uint16 player_word; // version 0 counts player colours one lower
    };
    const case_t cases[] = {
        {0, image_writer_t::image_old(0, 5, 6, 2, 2, words_of(0), true), 0x8003},
        {1, image_writer_t::image_old(1, -5, 6, 2, 2, words_of(1), true), 0x8002},
        {2, image_writer_t::image_old(2, 5, -6, 2, 2, words_of(2), false), 0x8002},
        {3, image_writer_t::image_words(-300, 400, 2, 2, words_of(3), true), 0x8002},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.version);
        const obj_node_info_t info = c.node.info();
        obj_node_data_t data(info, c.node.data.data(), "test.pak");
        const image_t* img = static_cast<const image_t*>(image_reader_t::the_instance.read_node(data));
        ASSERT_NE(img, nullptr);
        EXPECT_FALSE(data.is_overrun());
        const sint32 want_x[] = {5, -5, 5, -300}, want_y[] = {6, 6, -6, 400};
        EXPECT_EQ(img->x, want_x[c.version]);
        EXPECT_EQ(img->y, want_y[c.version]);
        EXPECT_EQ(img->w, 2);
        EXPECT_EQ(img->h, 2);
        EXPECT_EQ(img->zoomable != 0, c.version != 2);
        std::vector<uint16> want = words_of(c.version);
        want[2] = c.player_word;
        ASSERT_EQ(img->len, want.size());
        EXPECT_EQ(std::vector<uint16>(img->data, img->data + img->len), want);
    }
}
