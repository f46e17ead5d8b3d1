/*
 * Registers hand-made way descriptors with way_builder_t and checks which of them its lookups
 * return. The fixture builds each descriptor from a short spec, keeps it in a list for freeing and
 * registers it; the tests then ask by waytype, speed, date and system type, or by name. The
 * registry is shared by the whole program, so it is emptied before and after a fixture test, and
 * the death test empties it by itself.
 */
#include <gtest/gtest.h>

#include "bauer/wegbauer.h"
#include "boden/wege/kanal.h"
#include "boden/wege/monorail.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "descriptor/reader/infra_node_util.h"
#include "utils/log_capture.h"

using namespace infra_test;

namespace {
class way_registry : public ::testing::Test {
protected:
    void SetUp() override { way_builder_t::clear_descs(); }
    void TearDown() override {
        // The registry must let go of its pointers before the descriptors behind them are freed.
        way_builder_t::clear_descs();
        for (way_desc_t* d : made) free_tree(d);
    }
    // A descriptor replaced by a later one of the same name stays in the list too, so a pointer a
    // test still holds remains valid until TearDown.
    way_desc_t* add(const way_spec_t& spec) {
        way_desc_t* d = make_way(spec);
        made.push_back(d);
        way_builder_t::register_desc(d);
        return d;
    }
    std::vector<way_desc_t*> made;
};
} // namespace

TEST_F(way_registry, weg_search_fits_the_speed_limit) {
    const way_desc_t* slow = add({.name = "road50", .topspeed = 50});
    const way_desc_t* fast = add({.name = "road80", .topspeed = 80});
    add({.name = "road_no_icon", .topspeed = 60, .usable = false});
    add({.name = "rail", .wtyp = track_wt, .topspeed = 60});
    // The fastest way not above the limit wins: 60 gives the 50 road, not the 80 one. If none is
    // that slow, the slowest above it is taken, so 40 also gives 50. The 60 road would fit 60
    // exactly but is not usable and is skipped.
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 50, 0, type_flat), slow);
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 40, 0, type_flat), slow);
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 100, 0, type_flat), fast);
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 60, 0, type_all), slow);
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 60, 0, type_elevated), nullptr);
    EXPECT_EQ(way_builder_t::weg_search(maglev_wt, 60, 0, type_all), nullptr);
}

TEST_F(way_registry, weg_search_prefers_available_ways_and_finds_trams) {
    const way_desc_t* old_fit = add({.name = "old", .topspeed = 80, .intro = 100, .retire = 200});
    const way_desc_t* current = add({.name = "current", .topspeed = 40, .intro = 100, .retire = 900});
    // Availability goes before speed: at 300 the faster way is retired, so the 40 one is returned.
    // Date 0 switches the date check off, so a way is found although its introduction is at 100.
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 80, 300, type_flat), current);
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 80, 150, type_flat), old_fit);
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 80, 0, type_flat), old_fit);

    const way_desc_t* tram = add({.name = "tramtrack", .wtyp = tram_wt, .topspeed = 50});
    EXPECT_EQ(tram->get_waytype(), track_wt);
    EXPECT_EQ(way_builder_t::weg_search(tram_wt, 50, 0, type_flat), tram);
    EXPECT_EQ(way_builder_t::weg_search(track_wt, 50, 0, type_tram), tram);
}

TEST_F(way_registry, equal_speeds_keep_registry_order) {
    // Buckets are walked in ascending order: "a" is in bucket 97, "b" in 98.
    const way_desc_t* a = add({.name = "a", .topspeed = 70});
    add({.name = "b", .topspeed = 70});
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 100, 0, type_flat), a);
    // "zz" sums to 244 % 101 = 42, walked before "a" (97).
    const way_desc_t* zz = add({.name = "zz", .topspeed = 70});
    // Registered last, yet found first: with equal speeds the first way walked is kept, whatever
    // the order of registration.
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 100, 0, type_flat), zz);
}

TEST_F(way_registry, names_dates_and_doubles) {
    log_capture_t log(4);
    const way_desc_t* retired = add({.name = "cobbles", .intro = 100, .retire = 200});
    EXPECT_EQ(way_builder_t::get_desc("cobbles", 0), retired);
    EXPECT_EQ(way_builder_t::get_desc("cobbles", 300), nullptr);
    EXPECT_EQ(way_builder_t::get_desc(nullptr), nullptr);
    EXPECT_EQ(way_builder_t::get_desc("asphalt"), nullptr);

    const way_desc_t* again = add({.name = "cobbles", .intro = 50, .retire = 400});
    EXPECT_EQ(way_builder_t::get_desc("cobbles", 300), again);
    EXPECT_NE(log.text().find("way::cobbles"), std::string::npos) << log.text();

    EXPECT_EQ(way_builder_t::get_earliest_way(road_wt), again);
    // Date 0 counts a waytype as available even with no way of it registered.
    EXPECT_TRUE(way_builder_t::waytype_available(maglev_wt, 0));
    EXPECT_FALSE(way_builder_t::waytype_available(maglev_wt, 300));
    EXPECT_TRUE(way_builder_t::waytype_available(road_wt, 300));
}

TEST_F(way_registry, defaults_fall_back_to_any_system_type) {
    const way_desc_t* elevated_road = add({.name = "highway", .styp = 1, .topspeed = 120});
    const way_desc_t* monorail = add({.name = "mono", .wtyp = monorail_wt, .styp = 0, .topspeed = 120});
    const way_desc_t* canal = add({.name = "canal", .wtyp = water_wt, .topspeed = 10});
    EXPECT_TRUE(way_builder_t::successfully_loaded());
    EXPECT_EQ(strasse_t::default_strasse, elevated_road);
    EXPECT_EQ(monorail_t::default_monorail, monorail);
    EXPECT_EQ(kanal_t::default_kanal, canal);
    // A missing rail leaves its default null and does not fail the load.
    EXPECT_EQ(schiene_t::default_schiene, nullptr);
    EXPECT_EQ(way_builder_t::leitung_desc, nullptr);
}

TEST(way_registry_death, no_road_is_fatal) {
    way_builder_t::clear_descs();
    EXPECT_DEATH(way_builder_t::successfully_loaded(), "No road found at all!");
}
