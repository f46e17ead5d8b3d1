// The text manifest of the jorpak command: what a manifest builds, and that every malformed
// one is refused with its line.
#include <gtest/gtest.h>

#include "pakwriter/pak_manifest.h"

// Parses manifests held in string literals and checks the two outcomes of a parse. A good manifest
// yields a list of files, each with a path, a header, a version and a node tree, whose bytes are
// compared here. A bad one makes parse return false and fill the error text with the line number
// and the reason. Nothing is written to disk, so the paths in the manifests are only names.
TEST(pak_manifest, builds_files_nodes_data_and_counted_lists) {
    // Quotes are escaped twice: the C++ literal turns \\\" into \", and the parser turns that into
    // a plain quote. The three 'end' lines close list, list2d and node in turn; text, image and
    // xref lines open nothing and need none.
    const char* text = "# two files\n"
                       "pak ground.Test.pak\n"
                       "header \"made by hand\"\n"
                       "node GRND\n"
                       "  text \"Test\"\n"
                       "  text \"(c) \\\"me\\\"\"\n"
                       "  list2d\n"
                       "    list\n"
                       "      image 4 2 fill #ff0000\n"
                       "      image 3 3 diamond player3 1 -2\n"
                       "    end\n"
                       "  end\n"
                       "end\n"
                       "\n"
                       "pak sub/raw.pak 1001\n"
                       "node WAY ver:3 u8:0xFF s16:-2 u32:70000 str:\"a b\" hex:0A0b\n"
                       "  xref GOOD \"Coal\" fatal\n"
                       "end\n";
    pak_manifest_t m;
    std::string error;
    ASSERT_TRUE(m.parse(text, &error)) << error;
    ASSERT_EQ(m.files.size(), 2u);
    EXPECT_EQ(m.files[0].path, "ground.Test.pak");
    EXPECT_EQ(m.files[0].file.header, "made by hand");
    // The lookups with at() throw when a child or byte is missing, which fails the test instead of
    // reading past the end.
    const pak_node_t& g = m.files[0].file.root.children.at(0);
    EXPECT_EQ(g.type_name(), "GRND");
    EXPECT_EQ(g.children.at(1).data, (std::vector<uint8>{'(', 'c', ')', ' ', '"', 'm', 'e', '"', 0}));
    const pak_node_t& arr = g.children.at(2);
    // The manifest gives no counts. The parser derives them from the children: one list in the
    // array here, two images in the list below, each as a 16-bit number.
    EXPECT_EQ(arr.data, (std::vector<uint8>{1, 0}));
    const pak_node_t& list = arr.children.at(0);
    EXPECT_EQ(list.data, (std::vector<uint8>{2, 0}));
    // The diamond image keeps its offset: x 1, y -2 plus the crop (0, 0).
    const std::vector<uint8>& img = list.children.at(1).data;
    EXPECT_EQ(img.at(0), 1);
    // The bytes FE FF join to 65534, and the cast to 16 bits with sign makes that -2.
    EXPECT_EQ(sint16(img.at(2) | img.at(3) << 8), -2);
    // Pixel data starts at byte 10. Two 16-bit words, clear and run, come first, so the first
    // pixel is at bytes 14 and 15 and reads 0x8003, the player colour bit plus 3.
    EXPECT_EQ(img.at(10 + 2 * 2), 3); // row 0: clear 1, run 1, then player colour 3
    EXPECT_EQ(img.at(11 + 2 * 2), 0x80);

    EXPECT_EQ(m.files[1].file.version, 1001u);
    const pak_node_t& way = m.files[1].file.root.children.at(0);
    EXPECT_EQ(way.type_name(), "WAY");
    // The items stand in manifest order without padding: ver:3 as 0x8003, u8 255, s16 -2 as FE FF,
    // u32 70000 as 0x00011170, the text with its closing zero, and two hex bytes whose digits may
    // be of either case.
    EXPECT_EQ(way.data, (std::vector<uint8>{0x03, 0x80, 0xFF, 0xFE, 0xFF, 0x70, 0x11, 0x01, 0x00, 'a', ' ',
                                            'b', 0, 0x0A, 0x0B}));
    EXPECT_EQ(way.children.at(0).data, (std::vector<uint8>{'G', 'O', 'O', 'D', 1, 'C', 'o', 'a', 'l', 0}));
}

TEST(pak_manifest, malformed_manifests_name_the_line) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"text \"x\"\n", "line 1: 'text' before the first 'pak' line"},
        {"pak a.pak\n\nfrob\n", "line 3: unknown command 'frob'"},
        {"pak a.pak\nend\n", "line 2: 'end' without an open node"},
        {"pak a.pak\nnode GRND\n  text \"x\"\n", "line 3: node GRND opened at line 2 is not closed"},
        {"pak a.pak\nlist\npak b.pak\n", "line 3: node IMG1 opened at line 2 is not closed"},
        {"pak a.pak\nnode TOOLONG\n", "line 2: node type 'TOOLONG' must have 1 to 4 letters"},
        {"pak a.pak\nnode GOOD u16:70000\nend\n", "line 2: '70000' is out of range 0..65535"},
        {"pak a.pak\nnode GOOD s8:-129\nend\n", "line 2: '-129' is out of range -128..127"},
        {"pak a.pak\nnode GOOD u8:12x\nend\n", "line 2: '12x' is not a number"},
        {"pak a.pak\nnode GOOD f32:1\nend\n", "line 2: unknown data kind 'f32'"},
        {"pak a.pak\nnode GOOD 12\nend\n", "line 2: data item '12' needs a kind, like u16:1"},
        {"pak a.pak\nnode GOOD hex:abc\nend\n", "line 2: hex: needs pairs of digits"},
        {"pak a.pak\ntext \"open\n", "line 2: unterminated quote"},
        {"pak a.pak\ntext \"a\\q\"\n", "line 2: unknown escape \\q"},
        {"pak a.pak\ntext \"a\"b\n", "line 2: text continues after a closing quote"},
        {"pak a.pak\ntext plain\n", "line 2: text needs one quoted text"},
        {"pak a.pak\nxref GOOD \"a\" maybe\n", "line 2: xref ends in 'fatal' or nothing"},
        {"pak a.pak\nimage 4 4 star #ffffff\n",
         "line 2: image shape 'star' must be fill, diamond, circle or empty"},
        {"pak a.pak\nimage 4 4 fill red\n", "line 2: colour 'red' must be #rrggbb or player0..player15"},
        {"pak a.pak\nimage 4 4 fill player16\n", "line 2: '16' is out of range 0..15"},
        {"pak a.pak\nimage 4 fill #000000\n", "line 2: image needs <w> <h> <shape> <colour> [<x> <y>]"},
        {"pak\n", "line 1: pak needs <path> [<version>]"},
    };
    for (const auto& c : cases) {
        // A fresh parser and error text for each case, so nothing left by one failure can affect
        // the next.
        pak_manifest_t m;
        std::string error;
        EXPECT_FALSE(m.parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
