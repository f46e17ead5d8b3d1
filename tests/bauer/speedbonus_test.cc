// Reference speeds: the pak set's timeline with interpolation, ill-formed lines, the
// engine average without a timeline and the built-in defaults.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "bauer/vehikelbauer.h"
#include "utils/log_capture.h"

namespace {

class speedbonus_test : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ::testing::TempDir() + "jor_speedbonus_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder + "config");
        vehicle_builder_t::clear_speedbonus();
        vehicle_builder_t::clear_descs();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        vehicle_builder_t::clear_speedbonus();
    }
    void write(const std::string& text) {
        std::ofstream out(folder + "config/speedbonus.tab");
        out << text;
    }
    std::string folder;
};

} // namespace

TEST_F(speedbonus_test, timeline_interpolates_between_records) {
    write("road=1900,30,1950,60\n");
    EXPECT_TRUE(vehicle_builder_t::speedbonus_init(folder));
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
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1950 * 12, track_wt), 50);
}

TEST_F(speedbonus_test, a_missing_file_keeps_the_defaults) {
    log_capture_t log;
    EXPECT_FALSE(vehicle_builder_t::speedbonus_init(folder + "none/"));
    EXPECT_NE(log.text().find("Can't read speedbonus.tab"), std::string::npos);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1950 * 12, maglev_wt), 200);
}
