/*
 * Loads the process-wide repositioning table from a small tab file in the test temp directory and
 * checks the offsets it then answers with. Both the table and base_tile_raster_width outlive a
 * test, so TearDown puts the width back and reads a file holding nothing but the default. The
 * tests call read_tabfile before they look anything up, because it replaces the entries left by an
 * earlier read or set_offset.
 */
#include "dataobj/repositioning.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "display/jorgraph.h"

namespace {

class RepositioningTest : public ::testing::Test {
protected:
    // The process id keeps two runs on one machine from writing the same file.
    std::string path = ::testing::TempDir() + "reposition_" + std::to_string(getpid()) + ".tab";
    sint16 saved_width = base_tile_raster_width;

    void write(const char* text) {
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    }
    void TearDown() override {
        base_tile_raster_width = saved_width;
        remove(path.c_str());
        // Leaves the process-wide table empty with the built-in default for other tests.
        write("default_offset=0,4\n");
        repositioning_t::read_tabfile(path.c_str());
        remove(path.c_str());
    }
};

TEST_F(RepositioningTest, missing_file_leaves_empty_table_and_default) {
    repositioning_t::read_tabfile((path + ".none").c_str());
    EXPECT_EQ(repositioning_t::get_default_offset(), koord(0, 4));
    EXPECT_EQ(repositioning_t::get_offset("tram_a"), koord(0, 0));
}

TEST_F(RepositioningTest, lines_are_read_as_written) {
    // A name with one number, like tram_a, reads as 0,0, the same answer as for an unknown name.
    // The third number of tram_b is dropped, and of the two bus lines the later one wins.
    write("# comment=1,2\n"
          "default_offset=2,-3\n"
          "default_offset =7,8\n"
          "tram_a=5\n"
          "tram_b=5,6,7\n"
          "bus= 1, -2\n"
          "bus=3,4\n");
    repositioning_t::read_tabfile(path.c_str());
    EXPECT_EQ(repositioning_t::get_default_offset(), koord(2, -3));
    // The blank before '=' belongs to the name.
    EXPECT_EQ(repositioning_t::get_offset("default_offset "), koord(7, 8));
    EXPECT_EQ(repositioning_t::get_offset("tram_a"), koord(0, 0));
    EXPECT_EQ(repositioning_t::get_offset("tram_b"), koord(5, 6));
    EXPECT_EQ(repositioning_t::get_offset("bus"), koord(3, 4));
    EXPECT_EQ(repositioning_t::get_offset("# comment"), koord(0, 0));
}

TEST_F(RepositioningTest, set_and_cancel) {
    repositioning_t::read_tabfile((path + ".none").c_str());
    static const char zero[] = "zero", moved[] = "moved";
    repositioning_t::set_offset(zero, koord(0, 0));
    // A stored offset of 0,0 counts as nothing to cancel, just like a name that was not set.
    EXPECT_FALSE(repositioning_t::cancel_offset(zero));
    EXPECT_FALSE(repositioning_t::cancel_offset("unknown"));
    // Without a second argument the default offset is stored, here 0,4 because no file was found.
    repositioning_t::set_offset(moved);
    EXPECT_EQ(repositioning_t::get_offset(moved), koord(0, 4));
    EXPECT_TRUE(repositioning_t::cancel_offset(moved));
    EXPECT_EQ(repositioning_t::get_offset(moved), koord(0, 0));
}

TEST_F(RepositioningTest, written_only_for_128_pixel_tiles_and_read_back_alike) {
    write("default_offset=1,2\nvan=3,-4\n");
    repositioning_t::read_tabfile(path.c_str());
    static const char truck[] = "truck";
    repositioning_t::set_offset(truck, koord(-5, 6));

    base_tile_raster_width = 64;
    repositioning_t::write_tabfile();
    repositioning_t::read_tabfile(path.c_str());
    // At width 64 write_tabfile left the file as it was, so reading it again dropped the truck set
    // in memory; it has to be set once more before the write at width 128.
    EXPECT_EQ(repositioning_t::get_offset(truck), koord(0, 0));

    repositioning_t::set_offset(truck, koord(-5, 6));
    base_tile_raster_width = 128;
    repositioning_t::write_tabfile();
    repositioning_t::read_tabfile(path.c_str());
    EXPECT_EQ(repositioning_t::get_default_offset(), koord(1, 2));
    EXPECT_EQ(repositioning_t::get_offset("van"), koord(3, -4));
    EXPECT_EQ(repositioning_t::get_offset(truck), koord(-5, 6));
}

} // namespace
