/*
 * Writes IMG nodes with the pak writers, reads them back and checks how the image reader converts
 * old versions, shares equal images, hands them to the renderer and refuses broken ones. Most
 * tests pass their nodes to read_in_parent, which wraps them in a TPAR node and reads the pak, and
 * then fetch the results by position with child_image. An image the renderer does not take keeps
 * the number IMG_EMPTY, while a malformed node leaves a null child. The words of a row are a clear
 * count, a run length, the pixels and a closing 0.
 */
#include "descriptor/reader/image_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "descriptor/image.h"
#include "descriptor/image_array.h"
#include "descriptor/image_list.h"
#include "descriptor/reader/pak_test_util.h"
#include "display/image_store.h"
#include "pakwriter/basic_writer.h"
#include "pakwriter/image_writer.h"
#include "utils/log_capture.h"

namespace {

// Reads the nodes as children 1.. of a TPAR and returns that parent.
obj_named_desc_t* read_in_parent(std::vector<pak_node_t> nodes, const char* file = "img.pak") {
    pak_node_t parent(test_parent_reader_t::TYPE);
    // The name text takes child 0, which is why the images are counted from 1.
    parent.add_child(basic_writer_t::text("holder"));
    for (pak_node_t& n : nodes) parent.add_child(std::move(n));
    pak_node_t root = basic_writer_t::root();
    root.add_child(std::move(parent));
    read_pak(pak_bytes(root), file);
    // The reader remembers the parent it read last, so the result must be used before another
    // parent is read.
    return test_parent_reader_t::last;
}

image_t* child_image(obj_named_desc_t* parent, int i) {
    return parent ? parent->find_child<image_t>(i, obj_image) : nullptr;
}

// Two rows of one pixel each, the first clear counts given.
std::vector<uint16> two_rows(uint16 first_clear, uint16 second_clear) {
    // Four words per row, so the clear counts are at index 0 and index 4, where the version tests
    // look for them.
    return {first_clear, 1, 0x1234, 0, second_clear, 1, 0x4321, 0};
}

using image_reader_test = pak_test_t;

TEST_F(image_reader_test, version_3_keeps_header_and_words) {
    const std::vector<uint16> words = two_rows(0, 1);
    image_t* image = child_image(read_in_parent({image_writer_t::image_words(-7, 9, 2, 2, words, true)}), 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->x, -7);
    EXPECT_EQ(image->y, 9);
    EXPECT_EQ(image->w, 2);
    EXPECT_EQ(image->h, 2);
    EXPECT_EQ(image->zoomable, 1);
    ASSERT_EQ(image->len, words.size());
    EXPECT_EQ(std::vector<uint16>(image->data, image->data + image->len), words);
    EXPECT_NE(image->get_id(), IMG_EMPTY);
}

TEST_F(image_reader_test, stored_rows_reach_the_renderer_checked) {
    log_capture_t log(4);
    // A player shade in the second row; a run past the row end.
    const std::vector<uint16> shaded = {0, 1, 0x1234, 0, 1, 1, 0x8003, 0};
    // The first row has a run of 3 pixels in an image 2 wide; the second row is valid.
    const std::vector<uint16> too_wide = {0, 3, 1, 2, 3, 0, 0, 1, 4, 0};
    obj_named_desc_t* parent = read_in_parent({image_writer_t::image_words(0, 0, 2, 2, shaded, true),
                                               image_writer_t::image_words(0, 0, 2, 2, too_wide, true)});
    image_t* good = child_image(parent, 1);
    image_t* bad = child_image(parent, 2);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    ASSERT_NE(good->get_id(), IMG_EMPTY);
    EXPECT_TRUE(display_get_image(good->get_id())->recode_flags & IMG_HAS_PLAYER_COLOURS);
    // The refusal concerns only the renderer: the descriptor still exists, but without a number to
    // draw.
    EXPECT_EQ(bad->get_id(), IMG_EMPTY);
    EXPECT_EQ(std::vector<uint16>(bad->data, bad->data + bad->len), too_wide) << "the words are kept";
    EXPECT_NE(log.text().find("refused: a run reaches past the row end"), std::string::npos) << log.text();
}

TEST_F(image_reader_test, version_0_moves_player_colours_up_by_one) {
    // The player shades 0x8000 to 0x800F move up by one, so 0x800F becomes 0x8010. The other two
    // pixels are the neighbours of that range, 0x8010 and 0x7FFF, and must stay as they are.
    const std::vector<uint16> words = {0, 3, 0x800F, 0x8010, 0x7FFF, 0};
    image_t* image = child_image(read_in_parent({image_writer_t::image_old(0, 0, 0, 3, 1, words, false)}), 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data[2], 0x8010);
    EXPECT_EQ(image->data[3], 0x8010);
    EXPECT_EQ(image->data[4], 0x7FFF);
}

TEST_F(image_reader_test, version_1_moves_rows_left_and_warns_version_2_keeps_them) {
    log_capture_t log(4);
    image_t* v1 =
        child_image(read_in_parent({image_writer_t::image_old(1, 5, 0, 8, 2, two_rows(3, 4), false)}), 1);
    ASSERT_NE(v1, nullptr);
    // The smaller clear count, 3, is taken off both rows: 3 - 3 = 0 and 4 - 3 = 1. The warning
    // appears because this 3 is less than the x offset of 5.
    EXPECT_EQ(v1->data[0], 0);
    EXPECT_EQ(v1->data[4], 1);
    EXPECT_EQ(v1->x, 5) << "the offset stays";
    EXPECT_NE(log.text().find("left(3)<x(5) (may be intended)"), std::string::npos) << log.text();

    image_t* v2 =
        child_image(read_in_parent({image_writer_t::image_old(2, 5, 0, 8, 2, two_rows(3, 4), false)}), 1);
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->data[0], 3);
    EXPECT_EQ(v2->data[4], 4);
}

TEST_F(image_reader_test, identical_images_share_one_number_an_offset_makes_two) {
    const std::vector<uint16> words = two_rows(0, 0);
    obj_named_desc_t* parent = read_in_parent({image_writer_t::image_words(0, 0, 1, 2, words, true),
                                               image_writer_t::image_words(0, 0, 1, 2, words, true),
                                               image_writer_t::image_words(1, 0, 1, 2, words, true)});
    image_t* a = child_image(parent, 1);
    image_t* b = child_image(parent, 2);
    image_t* c = child_image(parent, 3);
    ASSERT_TRUE(a && b && c);
    // Sharing returns the same object, not an equal copy. The offset is part of the comparison, so
    // the third image, equal but for x = 1, gets an object and a number of its own.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a->get_id(), c->get_id());
    EXPECT_NE(c->get_id(), IMG_EMPTY);
}

TEST_F(image_reader_test, thousands_of_images_each_find_their_earlier_copy) {
    // More images than the share table first holds, each read twice.
    constexpr int distinct = 3000;
    std::vector<pak_node_t> nodes;
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < distinct; i++) {
            // The pixel value carries the index, which makes the images of one pass differ; the
            // second pass repeats them in the same order.
            nodes.push_back(image_writer_t::image_words(0, 0, 1, 1, {0, 1, uint16(i), 0}, true));
        }
    }
    obj_named_desc_t* parent = read_in_parent(std::move(nodes));
    ASSERT_NE(parent, nullptr);
    for (int i = 1; i <= distinct; i++) {
        const image_t* first = child_image(parent, i);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->data[2], uint16(i - 1));
        // Children 1 to 3000 come from the first pass and 3001 to 6000 from the second. An entry
        // lost while the table grows would give the later copy a new object and fail here.
        ASSERT_EQ(child_image(parent, i + distinct), first) << "image " << i;
    }
}

TEST_F(image_reader_test, images_without_words_or_rows_keep_the_empty_number) {
    // The first image has neither words nor rows; the second has words but a height of 0. Both are
    // read as images, not refused.
    obj_named_desc_t* parent =
        read_in_parent({image_writer_t::image_words(0, 0, 0, 0, {}, false),
                        image_writer_t::image_words(0, 0, 1, 0, two_rows(0, 0), false)});
    ASSERT_NE(child_image(parent, 1), nullptr);
    EXPECT_EQ(child_image(parent, 1)->get_id(), IMG_EMPTY);
    ASSERT_NE(child_image(parent, 2), nullptr);
    EXPECT_EQ(child_image(parent, 2)->get_id(), IMG_EMPTY);
}

TEST_F(image_reader_test, image_shorter_than_its_header_or_words_is_refused) {
    // Three words, then the version at byte 6, here 3, and a single byte more: the node ends
    // inside its header.
    pak_node_t short_v3("IMG", {1, 0, 2, 0, 3, 0, 3, 1});
    pak_node_t short_words = image_writer_t::image_old(1, 0, 0, 1, 1, {0, 1, 5, 0}, false);
    // Drops one of the four words that the header still announces, so the header is complete and
    // only the pixel data is short.
    short_words.data.resize(short_words.data.size() - 2);
    pak_node_t short_v0 = image_writer_t::image_old(0, 0, 0, 1, 1, {}, false);
    short_v0.data.resize(9);
    log_capture_t log(4);
    obj_named_desc_t* parent =
        read_in_parent({std::move(short_v3), std::move(short_words), std::move(short_v0)}, "bad.pak");
    ASSERT_NE(parent, nullptr);
    // A refused node leaves null in its own place; the parent is still read and later children do
    // not move up.
    for (int i = 1; i <= 3; i++) EXPECT_EQ(parent->children[i], nullptr) << i;
    EXPECT_NE(log.text().find("node IMG in 'bad.pak' is malformed: shorter than its header"),
              std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("pixel data shorter than its word count"), std::string::npos) << log.text();
}

TEST_F(image_reader_test, unknown_image_version_stops_the_program) {
    pak_node_t node = image_writer_t::image_words(0, 0, 1, 1, {0, 1, 5, 0}, false);
    // Byte 6 holds the version, and 4 is one past the newest known one.
    node.data[6] = 4;
    pak_node_t root = basic_writer_t::root();
    root.add_child(std::move(node));
    const std::vector<uint8> bytes = pak_bytes(root);
    // No fatal hook is set here, so the error ends the process. The pak bytes are built
    // beforehand, which leaves only the reading inside the death test.
    EXPECT_DEATH(read_pak(bytes), "illegal versions 4");
}

TEST_F(image_reader_test, lists_and_arrays_answer_only_images_in_range) {
    const pak_node_t red = image_writer_t::image_words(0, 0, 1, 1, {0, 1, 0xF800, 0}, false);
    const pak_node_t blue = image_writer_t::image_words(0, 0, 1, 1, {0, 1, 0x001F, 0}, false);
    pak_node_t list = image_writer_t::image_list({red, blue});
    list.add_child(basic_writer_t::text("not an image"));
    // Replaces the count that the writer stored, as a little-endian word, after the text has been
    // added as the third child.
    list.data = {3, 0}; // claims three images; the third child is a text
    pak_node_t array = image_writer_t::image_array({image_writer_t::image_list({blue})});
    obj_named_desc_t* parent = read_in_parent({std::move(list), std::move(array)});
    ASSERT_NE(parent, nullptr);
    const image_list_t* l = parent->find_child<image_list_t>(1, obj_imagelist);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->get_count(), 3);
    ASSERT_NE(l->get_image(1), nullptr);
    EXPECT_EQ(l->get_image_id(1), l->get_image(1)->get_id());
    // Index 2 is within the count but holds a text, index 3 is past the end; both answer null, and
    // the number lookup answers IMG_EMPTY.
    EXPECT_EQ(l->get_image(2), nullptr);
    EXPECT_EQ(l->get_image(3), nullptr);
    EXPECT_EQ(l->get_image_id(7), IMG_EMPTY);

    const image_array_t* a = parent->find_child<image_array_t>(2, obj_imagelist2d);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->get_image(0, 0), l->get_image(1)) << "identical images are shared across lists";
    EXPECT_EQ(a->get_image(0, 1), nullptr);
    EXPECT_EQ(a->get_image(1, 0), nullptr);
}

} // namespace
