// Reference speeds: the pak set's timeline with interpolation, ill-formed lines, the
// engine average without a timeline and the built-in defaults.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "bauer/vehikelbauer.h"
#include "dataobj/loadsave.h"
#include "utils/log_capture.h"

namespace {

// Gives each test its own pak folder in the temporary directory, with the process id in its name
// so that test processes running side by side do not share files. The reference speeds are static
// and are cleared before and after.
class speedbonus_test : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ::testing::TempDir() + "jor_speedbonus_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder + "config");
        vehicle_builder_t::clear_speedbonus();
        // Without a timeline the speed would come from the loaded engines, so they are removed
        // too; what remains are the built-in defaults.
        vehicle_builder_t::clear_descs();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        vehicle_builder_t::clear_speedbonus();
    }
    // Replaces the whole file. The stream is closed on return, so the text is on disk before
    // speedbonus_init reads it.
    void write(const std::string& text) {
        std::ofstream out(folder + "config/speedbonus.tab");
        out << text;
    }
    // Ends in a slash, because file names are appended to it directly.
    std::string folder;
};

} // namespace

TEST_F(speedbonus_test, timeline_interpolates_between_records) {
    write("road=1900,30,1950,60\n");
    EXPECT_TRUE(vehicle_builder_t::speedbonus_init(folder));
    // Month 0 gives the last record's speed. Before the first record its speed holds, 30 in 1899,
    // and after the last one 60 stays. Month 23100 is January 1925, halfway from 1900 to 1950: 30
    // + 30 * 25 / 50 = 45.
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(0, road_wt), 60);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1899 * 12, road_wt), 30);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(23100, road_wt), 45);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1950 * 12, road_wt), 60);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(2100 * 12, road_wt), 60);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1930 * 12, water_wt), 35) << "no key, no ships";
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(0, overheadlines_wt), 350) << "the air slot";
}

TEST_F(speedbonus_test, an_odd_list_drops_its_last_number) {
    write("track=1900,50,1920\n");
    log_capture_t log;
    EXPECT_TRUE(vehicle_builder_t::speedbonus_init(folder));
    EXPECT_NE(log.text().find("Ill formed line in speedbonus.tab"), std::string::npos);
    // The year 1920 has no speed and is dropped, which leaves the single record 1900,50; it holds
    // for 1950 too.
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1950 * 12, track_wt), 50);
}

TEST_F(speedbonus_test, a_missing_file_keeps_the_defaults) {
    log_capture_t log;
    EXPECT_FALSE(vehicle_builder_t::speedbonus_init(folder + "none/"));
    EXPECT_NE(log.text().find("Can't read speedbonus.tab"), std::string::npos);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1950 * 12, maglev_wt), 200);
}

TEST_F(speedbonus_test, reading_again_replaces_the_timeline) {
    write("road=1900,30,1950,60\n");
    ASSERT_TRUE(vehicle_builder_t::speedbonus_init(folder));
    write("road=1900,100\n");
    ASSERT_TRUE(vehicle_builder_t::speedbonus_init(folder));
    // One month before, one inside and one after the old timeline: a leftover record would show as
    // a speed other than 100.
    for (sint32 month : {1890 * 12, 1925 * 12, 2000 * 12}) {
        EXPECT_EQ(vehicle_builder_t::get_speedbonus(month, road_wt), 100) << month;
    }
}

TEST_F(speedbonus_test, bad_values_give_defined_speeds) {
    // Most cases ask halfway between two records: from 0 to -100 gives -50. The cases with
    // 2147483647 have a difference of speeds or years of about 4294967294, which does not fit in
    // 32 bits. With two records for 1950 the later one, 90, counts.
    struct case_t {
        const char* line;
        sint32 month;
        sint32 expected;
    } cases[] = {
        {"road=1900,x,1950,60\n", 1925 * 12, 30},    // a non-number reads as 0
        {"road=1900,0,1950,-100\n", 1925 * 12, -50}, // speeds are never divided by
        {"road=1900,2147483647,1950,-2147483647\n", 1925 * 12, 0},
        {"road=-2147483647,10,2147483647,20\n", 1925 * 12, 15},
        {"road=1950,60,1950,90\n", 1950 * 12, 90}, // equal years never divide by zero
        {"track=1900,50\n", 1925 * 12, 60},        // a missing key: no timeline, no engines
    };
    for (const case_t& c : cases) {
        // Starts from the defaults, so that a case cannot pass on the table of the one before it.
        // The last case depends on this, as its file has no road key and expects the default 60.
        vehicle_builder_t::clear_speedbonus();
        write(c.line);
        ASSERT_TRUE(vehicle_builder_t::speedbonus_init(folder));
        EXPECT_EQ(vehicle_builder_t::get_speedbonus(c.month, road_wt), c.expected) << c.line;
    }
}

TEST_F(speedbonus_test, the_demo_set_pays_45_on_roads_in_january_1925) {
    // Reads the demo set from the build directory instead of the test's folder, so the build must
    // have put it there.
    EXPECT_TRUE(vehicle_builder_t::speedbonus_init(std::string(JOR_BUILD_DIR) + "/pak/"));
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1925 * 12, road_wt), 45);
}

namespace {

// Saves the tables into a file, or writes raw longs for the broken cases.
std::string save_path() {
    // Lies beside the test's folder and not in it, so TearDown does not remove it.
    return ::testing::TempDir() + "jor_speedbonus_" + std::to_string(getpid()) + ".sve";
}

} // namespace

TEST_F(speedbonus_test, tables_round_trip_and_broken_counts_are_refused) {
    write("road=1900,30,1950,60\nair=1930,400\n");
    ASSERT_TRUE(vehicle_builder_t::speedbonus_init(folder));
    const std::string path = save_path();
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        vehicle_builder_t::rdwr_speedbonus(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    // With the tables emptied between saving and loading, the 45 and 400 below can only come from
    // the file.
    vehicle_builder_t::clear_speedbonus();
    {
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        vehicle_builder_t::rdwr_speedbonus(&f);
        EXPECT_FALSE(f.is_error());
        f.close();
    }
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1925 * 12, road_wt), 45);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1925 * 12, air_wt), 400);

    for (sint32 count : {-1, 65536, 1000000}) {
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
            // The count is the first number of the saved tables, so a file with nothing else is
            // enough to test its bounds.
            f.rdwr_long(count);
            ASSERT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        vehicle_builder_t::rdwr_speedbonus(&f);
        EXPECT_TRUE(f.is_error()) << count;
        f.close();
        // 45 comes from the tables loaded earlier; had the refusal emptied them, the default 60
        // would appear.
        EXPECT_EQ(vehicle_builder_t::get_speedbonus(1925 * 12, road_wt), 45) << "tables kept, " << count;
    }
    {
        // A count within bounds but beyond the end of the file.
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        // The file promises 60000 records and holds one. Reading must fail at its end and discard
        // that record as well: if it were kept, the speed would be 2 and not 45.
        sint32 count = 60000, year = 1, speed = 2;
        f.rdwr_long(count);
        f.rdwr_long(year);
        f.rdwr_long(speed);
        ASSERT_EQ(f.close(), nullptr);
    }
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(path.c_str()));
    vehicle_builder_t::rdwr_speedbonus(&f);
    EXPECT_TRUE(f.is_error());
    f.close();
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1925 * 12, road_wt), 45);
    remove(path.c_str());
}
