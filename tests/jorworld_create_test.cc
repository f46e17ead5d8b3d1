// New worlds: the same settings and seed make the same landscape on any number of threads, an
// enlargement keeps the old area, a height map imports, and a missing one changes nothing.
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/height_map_loader.h"
#include "dataobj/scenario.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

namespace {

// Everything the terrain stages decide: grid heights, water heights, climates and grounds.
struct landscape_t {
    // Stored row by row. grid holds the corner points and so has one more column and row than the
    // map: a 64 x 48 map gives 65 * 49 = 3185 entries here and 64 * 48 = 3072 in the vectors with
    // one value per square.
    std::vector<sint8> grid, water, height;
    std::vector<uint8> climate, slope, is_water;
    // Compares the vectors member by member, lengths included, so maps of different sizes are
    // never equal unless they hold nothing.
    bool operator==(const landscape_t&) const = default;
};

// Reads the world without changing it. The value of square (x, y) lies at x + y * width, an order
// the enlargement test relies on when it looks up old squares.
landscape_t snapshot(const karte_t& w) {
    landscape_t l;
    const koord s = w.get_size();
    // Up to and including the size, because the grid has a point at both ends of each row and
    // column.
    for (sint16 y = 0; y <= s.y; y++)
        for (sint16 x = 0; x <= s.x; x++) l.grid.push_back(w.lookup_hgt(koord(x, y)));
    for (sint16 y = 0; y < s.y; y++)
        for (sint16 x = 0; x < s.x; x++) {
            const koord k(x, y);
            const grund_t* gr = w.lookup_kartenboden(k);
            l.water.push_back(w.get_water_hgt(k));
            l.climate.push_back(w.get_climate(k));
            l.height.push_back(gr->get_hoehe());
            l.slope.push_back((uint8)gr->get_grund_hang());
            l.is_water.push_back(gr->is_water());
        }
    return l;
}

class world_create_test : public world_test_t {
protected:
    // The globals are saved when the fixture object is built, before SetUp changes any of them,
    // and TearDown puts them back so that no later test inherits them.
    uint8 saved_threads = env_t::num_threads;
    uint8 saved_river_types = env_t::river_types;
    uint32 saved_ground_objects = env_t::ground_object_probability;
    uint32 saved_moving_objects = env_t::moving_object_probability;

    void SetUp() override {
        world_test_t::SetUp();
        env_t::river_types = 0;
    }
    void TearDown() override {
        env_t::num_threads = saved_threads;
        env_t::river_types = saved_river_types;
        env_t::ground_object_probability = saved_ground_objects;
        env_t::moving_object_probability = saved_moving_objects;
        world_test_t::TearDown();
    }

    // Settings for a world of bare terrain: no cities, factories or attractions, and the map
    // number as the seed of the landscape. The caller can still change the result before it calls
    // init.
    static settings_t hilly(sint16 w, sint16 h, sint32 seed) {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(w);
        s.set_size_y(h);
        s.set_map_number(seed);
        s.set_city_count(0);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        return s;
    }
};

TEST_F(world_create_test, a_new_world_is_paused_with_fresh_clocks_and_the_two_first_companies) {
    settings_t s = hilly(64, 64, 7);
    {
        // Captures the log of init alone; the scope ends before the other checks.
        log_capture_t log;
        world.init(&s, nullptr);
        // A normal step of every new world: a plain message, no error with the tracker footer.
        EXPECT_NE(log.text().find("Message: karte_t::init():\tCreating factories"), std::string::npos);
        EXPECT_EQ(log.text().find("ERROR"), std::string::npos);
    }
    EXPECT_EQ(world.get_size(), koord(64, 64));
    EXPECT_TRUE(world.is_paused());
    EXPECT_EQ(world.get_ticks(), 0u);
    // Months are counted from year 0, so a start in 1930, for example, would give 1930 * 12 =
    // 23160.
    EXPECT_EQ(world.get_current_month(), (uint32)s.get_starting_year() * 12);
    EXPECT_NE(world.get_player(0), nullptr);
    EXPECT_NE(world.get_player(1), nullptr);
    EXPECT_EQ(world.get_active_player_nr(), 0);
    for (sint16 y = 0; y < 64; y++)
        for (sint16 x = 0; x < 64; x++) ASSERT_NE(world.lookup_kartenboden(x, y), nullptr);
    // Noise makes hills: not every ground stands at one height.
    EXPECT_LT(world.get_min_height(), world.get_max_height());
}

TEST_F(world_create_test, every_slot_the_settings_switch_on_gets_its_company) {
    settings_t s = hilly(32, 32, 7);
    struct slot_t {
        uint8 nr, kind;
        bool on;
        bool made;
    } slots[] = {
        {3, player_t::AI_PASSENGER, true, true}, // as every new game has them
        {6, player_t::AI_GOODS, true, true},
        {5, player_t::AI_GOODS, false, false}, // chosen, but switched off
        {7, player_t::HUMAN, true, true},
        {8, player_t::EMPTY, true, false},
    };
    // Type and switch are set separately, and a company needs both: slot 5 has a type but is off,
    // slot 8 is on but EMPTY, and neither is made.
    for (const slot_t& c : slots) {
        s.set_player_type(c.nr, c.kind);
        s.set_player_active(c.nr, c.on);
    }
    world.init(&s, nullptr);
    for (const slot_t& c : slots) {
        const player_t* p = world.get_player(c.nr);
        ASSERT_EQ(p != nullptr, c.made) << (int)c.nr;
        // For a slot that is rightly empty there is nothing more to look at.
        if (!p) continue;
        EXPECT_EQ(p->get_ai_id(), c.kind) << (int)c.nr;
        EXPECT_EQ(world.get_settings().get_player_type(c.nr), c.kind) << (int)c.nr;
    }
    // Switched on: it plans from the first step.
    EXPECT_TRUE(world.get_player(6)->is_active());
    // The additional companies do not take over: company 0 stays the active one, even with a
    // second human in slot 7.
    EXPECT_EQ(world.get_active_player_nr(), 0);
}

TEST_F(world_create_test, the_landscape_is_the_same_on_1_4_and_8_threads) {
    settings_t s = hilly(96, 80, 4711);
    landscape_t first;
    // 1 has to come first, as the world made on one thread is the reference for the others.
    for (uint8 threads : {1, 4, 8}) {
        SCOPED_TRACE(int(threads));
        env_t::num_threads = threads;
        world.init(&s, nullptr);
        const landscape_t l = snapshot(world);
        if (threads == 1) {
            first = l;
        } else {
            EXPECT_TRUE(l == first);
        }
    }
    // A different seed gives a different map.
    settings_t other = hilly(96, 80, 4712);
    world.init(&other, nullptr);
    EXPECT_FALSE(snapshot(world) == first);
}

TEST_F(world_create_test, noise_heights_follow_the_rotation) {
    settings_t s = hilly(64, 64, 3);
    // Differs from the 64 x 64 of the settings and is not square, so a mix-up of width and height,
    // or of the two sizes, would show.
    const koord size(40, 30);
    // The point of the unrotated map that must have the same height. For (5, 7) on 40 x 30, one
    // turn gives (y, 40 - x) = (7, 35), two give (40 - x, 30 - y) = (35, 23) and three give (30 -
    // y, x) = (23, 5).
    struct turn_t {
        uint8 rotation;
        koord k, same_as;
    } turns[] = {
        {1, koord(5, 7), koord(7, 35)}, {2, koord(5, 7), koord(35, 23)}, {3, koord(5, 7), koord(23, 5)}};
    for (const turn_t& t : turns) {
        SCOPED_TRACE(int(t.rotation));
        s.set_rotation(t.rotation);
        settings_t plain = s;
        plain.set_rotation(0);
        EXPECT_EQ(karte_t::perlin_hoehe(&s, t.k, size), karte_t::perlin_hoehe(&plain, t.same_as, size));
    }
}

TEST_F(world_create_test, enlarging_keeps_the_old_area_and_fills_the_new) {
    settings_t s = hilly(64, 64, 99);
    world.init(&s, nullptr);
    const landscape_t before = snapshot(world);
    // Taken from the running world rather than from s, so that everything init has settled stays
    // and only the size changes.
    settings_t bigger = world.get_settings();
    bigger.set_size_x(128);
    bigger.set_size_y(128);
    world.enlarge_map(&bigger, nullptr);
    ASSERT_EQ(world.get_size(), koord(128, 128));
    // Away from the seam every old square is unchanged.
    for (sint16 y = 0; y < 60; y++)
        for (sint16 x = 0; x < 60; x++) {
            // Uses the old width 64, as before was recorded on the small map; the world itself is
            // 128 wide by now. The loops end at 60, four squares short of the seam.
            const size_t i = (size_t)x + (size_t)y * 64;
            const grund_t* gr = world.lookup_kartenboden(x, y);
            ASSERT_EQ(gr->get_hoehe(), before.height[i]) << x << "," << y;
            ASSERT_EQ(gr->get_grund_hang(), before.slope[i]) << x << "," << y;
            ASSERT_EQ(gr->get_pos(), koord3d(x, y, before.height[i]));
        }
    for (sint16 y = 0; y < 128; y++)
        for (sint16 x = 0; x < 128; x++) ASSERT_NE(world.lookup_kartenboden(x, y), nullptr) << x << "," << y;
    // The new area continues the noise of the old map rather than repeating it.
    bool differs = false;
    // Compares points in the new corner with those 64 less in both directions, such as (70, 100)
    // with (6, 36). One difference is enough to rule out a copy, so the loop stops there.
    for (sint16 x = 70; x < 128 && !differs; x++)
        differs = world.lookup_hgt(koord(x, 100)) != world.lookup_hgt(koord((sint16)(x - 64), 36));
    EXPECT_TRUE(differs);
}

TEST_F(world_create_test, the_noise_origin_follows_the_rotation_when_the_map_grows) {
    // The origin depends on the rotation and the current size w x h: (0, 0), (0, -h), (-w, -h) and
    // (-h, 0) for 0 to 3 turns. With three turns it is the height that moves x, so 64 x 48 gives
    // -48 and 96 x 80 gives -80. Enlarging must work it out anew from the new size.
    struct case_t {
        uint8 rotation;
        koord after_init, after_enlarging; // origin for 64 x 48, then 96 x 80
    } cases[] = {{0, koord(0, 0), koord(0, 0)},
                 {1, koord(0, -48), koord(0, -80)},
                 {2, koord(-64, -48), koord(-96, -80)},
                 {3, koord(-48, 0), koord(-80, 0)}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(int(c.rotation));
        settings_t s = hilly(64, 48, 8);
        s.set_rotation(c.rotation);
        world.init(&s, nullptr);
        EXPECT_EQ(koord(world.get_settings().get_origin_x(), world.get_settings().get_origin_y()),
                  c.after_init);
        settings_t bigger = world.get_settings();
        bigger.set_size_x(96);
        bigger.set_size_y(80);
        world.enlarge_map(&bigger, nullptr);
        EXPECT_EQ(koord(world.get_settings().get_origin_x(), world.get_settings().get_origin_y()),
                  c.after_enlarging);
    }
}

TEST_F(world_create_test, a_generated_ppm_height_map_imports_with_its_size) {
    const std::string path = ::testing::TempDir() + "hills.ppm";
    const int W = 12, H = 9;
    {
        // The stream lives in a block of its own, so the file is written out and closed before the
        // world reads it.
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << W << " " << H << "\n255\n";
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                // One grey for the whole picture, written as three equal colour bytes, gives a
                // flat map. The next test uses different heights to show which square each grid
                // point takes.
                const char grey = (char)100;
                out << grey << grey << grey;
            }
    }
    // The 64 x 64 given here must give way to the 12 x 9 of the picture.
    settings_t s = hilly(64, 64, 1);
    s.set_heightfield(path.c_str());
    ASSERT_TRUE(world.load_heightfield(&s));
    ASSERT_EQ(world.get_size(), koord(W, H));

    height_map_loader_t loader(true);
    // The loader allocates the array and sets pointer and size; the test owns it afterwards and
    // has to free it with delete[].
    sint8* field = nullptr;
    sint16 w = 0, h = 0;
    ASSERT_TRUE(
        loader.get_height_data_from_file(path.c_str(), (sint8)s.get_groundwater(), field, w, h, false));
    // Every grid point is one above the stored value of its square.
    for (sint16 y = 0; y <= H; y++)
        for (sint16 x = 0; x <= W; x++)
            EXPECT_EQ(world.lookup_hgt(koord(x, y)),
                      field[(x < W ? x : W - 1) + (y < H ? y : H - 1) * W] + 1);
    delete[] field;
    remove(path.c_str());
}

TEST_F(world_create_test, a_height_field_repeats_its_last_column_and_row_on_the_grid) {
    const sint16 W = 6, H = 5;
    std::vector<sint8> field((size_t)W * H);
    // Two levels split along a diagonal, so the last column and row are not uniform: (5, 0) holds
    // 0 and (5, 1) holds 1. A grid point that read the wrong square could therefore be noticed.
    for (sint16 y = 0; y < H; y++)
        for (sint16 x = 0; x < W; x++) field[(size_t)x + (size_t)y * W] = (sint8)(x + y > 5 ? 1 : 0);
    settings_t s = hilly(W, H, 1);
    s.set_heightfield("made-in-memory");
    // The heights come through the pointer, so the name set above need not belong to a file. The
    // vector keeps ownership of the data.
    world.init(&s, field.data());
    for (sint16 y = 0; y <= H; y++)
        for (sint16 x = 0; x <= W; x++) {
            // The grid is 7 x 6 for 6 x 5 squares. Its last point (6, 5) falls back to square (5,
            // 4) at index 5 + 4 * 6 = 29, which holds 1, so the expected height is 2.
            const sint16 sx = x < W ? x : W - 1, sy = y < H ? y : H - 1;
            EXPECT_EQ(world.lookup_hgt(koord(x, y)), field[(size_t)sx + (size_t)sy * W] + 1) << x << "," << y;
        }
}

TEST_F(world_create_test, a_missing_height_map_leaves_the_world_unchanged) {
    settings_t s = hilly(64, 48, 5);
    world.init(&s, nullptr);
    const landscape_t before = snapshot(world);
    // A copy that differs in the file name alone. The load has to fail before it touches the size
    // or the ground of the world.
    settings_t missing = s;
    missing.set_heightfield((::testing::TempDir() + "no-such-map.ppm").c_str());
    // Begun after init, so the message found below comes from the failed load.
    log_capture_t log;
    EXPECT_FALSE(world.load_heightfield(&missing));
    EXPECT_NE(log.text().find("Cant open file"), std::string::npos);
    EXPECT_EQ(win_get_open_count(), 1); // the news window
    destroy_all_win(true);
    EXPECT_EQ(world.get_size(), koord(64, 48));
    EXPECT_TRUE(snapshot(world) == before);
}

bool covers(const karte_t& w, koord k, halthandle_t halt) {
    // Null for a square outside the map, which then counts as not covered. The checks below rely
    // on this when they ask for x = 64 on a map that has stayed 64 wide.
    const planquadrat_t* pl = w.access(k);
    if (!pl) return false;
    for (uint8 i = 0; i < pl->get_haltlist_count(); i++)
        if (pl->get_haltlist()[i] == halt) return true;
    return false;
}

// A stop on the old map near its east edge (east) and one near its south edge (south); only
// their tiles are bound, so any coverage found around them comes from the enlargement.
TEST_F(world_create_test, enlarging_spreads_stop_coverage_only_by_the_pass_whose_condition_holds) {
    struct case_t {
        koord new_size;
        bool east_spread, south_spread;
    } cases[] = {// Only in x: the south strip is covered, the east strip needs new_y > old_y.
                 {koord(96, 48), false, true},
                 {koord(64, 80), true, false},
                 {koord(96, 80), true, true}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.new_size.x << "x" << c.new_size.y);
        settings_t s = hilly(64, 48, 12);
        // Reaches 2 squares from a stop's tile in x and in y; the squares checked below are chosen
        // around this distance.
        s.set_station_coverage(2);
        world.init(&s, nullptr);
        const halthandle_t east = haltestelle_t::create(koord::invalid, world.get_public_player());
        const halthandle_t south = haltestelle_t::create(koord::invalid, world.get_public_player());
        // Bound directly: a stop's add_grund would cover the squares around at once.
        world.lookup_kartenboden(koord(62, 10))->set_halt(east);
        world.lookup_kartenboden(koord(10, 46))->set_halt(south);
        // Neither stop may cover its neighbour yet, otherwise a hit after the enlargement would
        // prove nothing.
        ASSERT_FALSE(covers(world, koord(63, 10), east));
        ASSERT_FALSE(covers(world, koord(11, 47), south));

        settings_t bigger = world.get_settings();
        bigger.set_size_x(c.new_size.x);
        bigger.set_size_y(c.new_size.y);
        world.enlarge_map(&bigger, nullptr);
        EXPECT_EQ(covers(world, koord(63, 10), east), c.east_spread);
        // Two squares from (62, 10) in both directions, the farthest corner still covered. It lies
        // in the new part, so it exists only if the map has grown in x.
        EXPECT_EQ(covers(world, koord(64, 12), east), c.east_spread && c.new_size.x > 64);
        EXPECT_EQ(covers(world, koord(11, 47), south), c.south_spread);
        EXPECT_EQ(covers(world, koord(12, 44), south), c.south_spread);
        // Coverage goes no farther than the coverage size, and never to the other side.
        EXPECT_FALSE(covers(world, koord(63, 13), east));
        // Only one square from the stop at (10, 46), but to the west, where the enlargement does
        // not spread coverage.
        EXPECT_FALSE(covers(world, koord(9, 46), south));
    }
}

TEST_F(world_create_test, without_any_placeable_factory_the_world_records_the_factories_it_has) {
    settings_t s = hilly(64, 48, 2);
    s.set_factory_count(10);
    world.init(&s, nullptr); // ends although no factory kind exists
    // The 10 asked for are replaced by the number really built, and the history of month and year
    // must agree with it.
    EXPECT_EQ(world.get_settings().get_factory_count(), 0);
    EXPECT_EQ(world.get_finance_history_month(0, karte_t::WORLD_FACTORIES), 0);
    EXPECT_EQ(world.get_finance_history_year(0, karte_t::WORLD_FACTORIES), 0);
}

// Installing deletes the replaced scenario (the leak checker sees one left behind) and keeps
// the one installed again; null leaves an empty scenario rather than none.
TEST_F(world_create_test, set_scenario_replaces_and_deletes_the_older_scenario) {
    // The world takes over the object given to set_scenario; the test never deletes it.
    scenario_t* first = new scenario_t(&world);
    world.set_scenario(first);
    EXPECT_EQ(world.get_scenario(), first);
    // The same pointer again must not count as a replacement. If it were deleted here, get_state
    // below would read freed memory.
    world.set_scenario(first);
    EXPECT_EQ(world.get_scenario(), first);
    EXPECT_EQ(world.get_scenario()->get_state(), scenario_t::INACTIVE);
    scenario_t* second = new scenario_t(&world);
    // From here on first is gone and must not be used; only the pointer from get_scenario is
    // valid.
    world.set_scenario(second);
    EXPECT_EQ(world.get_scenario(), second);
    world.set_scenario(nullptr);
    ASSERT_NE(world.get_scenario(), nullptr);
    EXPECT_FALSE(world.get_scenario()->is_scripted());
}

} // namespace
