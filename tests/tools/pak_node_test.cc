// Byte layout of written pak files and nodes.
#include <gtest/gtest.h>

#include "pakwriter/basic_writer.h"
#include "pakwriter/pak_file.h"

namespace {

// Serializes nodes and whole files into byte vectors and compares them with the expected layout. A
// node is four type letters, a 16-bit child count, a 16-bit data size, the data and then its
// children, each written in full before the next. This helper turns a failed serialize into a test
// failure but still returns the bytes, so callers check the size before they index.
std::vector<uint8> bytes_of(const pak_node_t& n, uint32 version = pak_file_t::CURRENT_VERSION) {
    std::vector<uint8> out;
    std::string error;
    EXPECT_TRUE(n.serialize(out, version, &error)) << error;
    return out;
}

} // namespace

TEST(pak_node, file_is_header_end_mark_version_and_tree_depth_first) {
    pak_file_t f;
    f.header = "hi";
    // Has to be a reference to the node inside the root; a child added to a copy would be missing
    // from the output.
    pak_node_t& t = f.root.add_child(basic_writer_t::text("A"));
    t.add_child(pak_node_t("IMG1", {7, 0}));
    f.root.add_child(pak_node_t("IMG", {}));
    std::vector<uint8> out;
    std::string error;
    ASSERT_TRUE(f.to_bytes(out, &error)) << error;
    // The header text ends with 0x1A, and the version follows in four bytes: 1003 is 0x3EB, so EB
    // 03 0 0.
    const std::vector<uint8> want = {'h', 'i', 0x1A, 0xEB, 0x03, 0, 0,            // header, 1003
                                     'R', 'O', 'O',  'T',  2,    0, 0, 0,         // root: 2 children
                                     'T', 'E', 'X',  'T',  1,    0, 2, 0, 'A', 0, // text with a child
                                     'I', 'M', 'G',  '1',  0,    0, 2, 0, 7,   0, // its child
                                     'I', 'M', 'G',  0,    0,    0, 0, 0};        // root's second
    EXPECT_EQ(out, want);
}

TEST(pak_node, large_data_gets_a_32_bit_size_behind_the_header_except_in_version_1001) {
    // 0xFFFE is the largest size the short field holds in versions 1002 and 1003, because 0xFFFF
    // there announces a 32-bit size. Version 1001 has no such mark and takes 0xFFFF as a plain
    // size.
    struct case_t {
        size_t size;
        uint32 version;
        bool escaped;
    } cases[] = {{0xFFFE, 1003, false}, {0xFFFF, 1003, true}, {0x12345, 1002, true}, {0xFFFF, 1001, false}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<uint8> out = bytes_of(pak_node_t("GOOD", std::vector<uint8>(c.size, 9)), c.version);
        // Eight bytes of node header, plus four when the long size is present.
        ASSERT_EQ(out.size(), c.size + (c.escaped ? 12 : 8));
        const uint16 small = uint16(out[6] | out[7] << 8);
        if (c.escaped) {
            EXPECT_EQ(small, 0xFFFF);
            EXPECT_EQ(uint32(out[8] | out[9] << 8 | out[10] << 16 | uint32(out[11]) << 24), c.size);
        } else {
            EXPECT_EQ(small, c.size);
        }
    }
    std::vector<uint8> out;
    std::string error;
    // 0x10000 is one more than 16 bits can hold, so version 1001 has to refuse it.
    EXPECT_FALSE(pak_node_t("GOOD", std::vector<uint8>(0x10000)).serialize(out, 1001, &error));
    EXPECT_EQ(error, "node GOOD is too large for file version 1001");
}
