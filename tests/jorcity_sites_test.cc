// Sites for new cities on a flat hand-made map with the demo set's town halls: distances
// between sites, one site a candidate cell, too few places, and a distance of 0.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "descriptor/reader/obj_reader.h"
#include "jorcity.h"
#include "jorworld.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "demo_pakset.h"
#include "world_fixture.h"

namespace {

// Each test gets a new 64 x 64 map of flat temperate land at height 1 and the same random seed,
// while the demo set is loaded once for the whole suite. stadt_t::random_place is given no
// distance as an argument, so the tests go through sites(), which puts it into the world settings
// first.
class city_sites_test : public world_test_t {
protected:
    static constexpr sint16 N = 64;
    uint32 saved_distance = 0;

    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }

    void SetUp() override {
        world_test_t::SetUp();
        make_map(N, N);
        // Heights belong to grid corners, so both loops include N: 64 squares in a row have 65
        // corners.
        for (sint16 y = 0; y <= N; y++)
            for (sint16 x = 0; x <= N; x++) world.set_grid_hgt(koord(x, y), 1);
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 1), slope_t::flat), true);
        world.create_flat_grounds();
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) world.access(koord(x, y))->set_climate(temperate_climate);
        // sites() overwrites this setting; TearDown puts the old value back before the base class
        // does its own cleanup.
        saved_distance = world.get_settings().get_minimum_city_distance();
        setjorrand(99, 0xFFFFFFFFu);
    }
    void TearDown() override {
        world.get_settings().set_minimum_city_distance(saved_distance);
        world_test_t::TearDown();
    }

    // The new distance stays in the settings after the call. The list made by random_place belongs
    // to the caller, and the unique_ptr deletes it.
    std::unique_ptr<vector_tpl<koord>> sites(sint32 count, uint32 distance) {
        world.get_settings().set_minimum_city_distance(distance);
        return std::unique_ptr<vector_tpl<koord>>(stadt_t::random_place(count, 0, 0));
    }
};

TEST_F(city_sites_test, sites_keep_the_distance_and_take_one_candidate_cell_each) {
    struct {
        uint32 distance;
        sint32 count;
    } cases[] = {{5, 40}, {16, 12}, {30, 4}, {3, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        auto r = sites(c.count, c.distance);
        // With fewer than two sites the pair checks below would pass without comparing anything.
        // Fewer than c.count is allowed, as a full map may run out of places.
        ASSERT_GT(r->get_count(), 1u);
        ASSERT_LE(r->get_count(), (uint32)c.count);
        for (uint32 i = 0; i < r->get_count(); i++) {
            const koord a = (*r)[i];
            // Top-left corners of free 5 x 5 squares.
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + 5 <= N && a.y + 5 <= N) << a.get_str();
            for (uint32 j = i + 1; j < r->get_count(); j++) {
                const koord b = (*r)[j];
                EXPECT_GE(koord_distance(a, b), c.distance) << a.get_str() << " " << b.get_str();
                // A candidate cell is half the distance wide. With distance 5, x = 5 to 7 gives 10
                // / 5, 12 / 5 and 14 / 5, all cell 2, while x = 8 gives 16 / 5 = 3. The cast keeps
                // the division signed.
                const bool same_cell = 2 * a.x / (sint32)c.distance == 2 * b.x / (sint32)c.distance &&
                                       2 * a.y / (sint32)c.distance == 2 * b.y / (sint32)c.distance;
                EXPECT_FALSE(same_cell) << a.get_str() << " " << b.get_str();
            }
        }
    }
}

TEST_F(city_sites_test, the_same_seed_gives_the_same_sites) {
    auto a = sites(10, 12);
    // The first call has used up random numbers, so the seed from SetUp is set again; otherwise
    // the second call would go on from a later point in the sequence.
    setjorrand(99, 0xFFFFFFFFu);
    auto b = sites(10, 12);
    // Both counts are asserted before the loop, which indexes b by the length of a.
    ASSERT_EQ(a->get_count(), 10u);
    ASSERT_EQ(b->get_count(), 10u);
    for (uint32 i = 0; i < a->get_count(); i++) EXPECT_EQ((*a)[i], (*b)[i]) << i;
}

TEST_F(city_sites_test, too_few_places_give_the_sites_found_and_a_warning) {
    log_capture_t log;
    // On 64 x 64 squares at least 40 apart, a handful of sites can fit, never 50.
    auto r = sites(50, 40);
    EXPECT_GE(r->get_count(), 1u);
    EXPECT_LT(r->get_count(), 50u);
    EXPECT_NE(log.text().find("Not enough places found!"), std::string::npos);
    // A distance beyond the signed range, as a configuration file may give: one site.
    EXPECT_EQ(sites(3, 0xFFFFFFF0u)->get_count(), 1u);
}

TEST_F(city_sites_test, no_sites_asked_or_no_place_free_gives_an_empty_list) {
    {
        // The block ends this capture before the second one below starts. Zero sites asked and
        // zero found is a complete result, so it must not warn.
        log_capture_t log;
        auto r = sites(0, 16);
        EXPECT_TRUE(r->empty());
        EXPECT_EQ(log.text().find("Not enough places found!"), std::string::npos);
    }
    // A map under water has no free land for a town hall.
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) world.access(koord(x, y))->set_climate(water_climate);
    log_capture_t log;
    auto r = sites(3, 16);
    EXPECT_TRUE(r->empty());
    EXPECT_NE(log.text().find("Not enough places found!"), std::string::npos);
}

TEST_F(city_sites_test, a_distance_of_zero_is_read_as_one_and_logged) {
    log_capture_t log;
    auto r = sites(30, 0);
    EXPECT_EQ(r->get_count(), 30u);
    EXPECT_NE(log.text().find("minimum_city_distance 0 read as 1"), std::string::npos);
    // Distance 1 still keeps every site on a square of its own.
    for (uint32 i = 0; i < r->get_count(); i++)
        for (uint32 j = i + 1; j < r->get_count(); j++) EXPECT_NE((*r)[i], (*r)[j]);
}

} // namespace
