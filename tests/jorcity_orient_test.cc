// City buildings facing their streets (layouts by road and building masks, by the sides of
// bigger footprints) and renovation: the kind and level chosen, absorbing small neighbours,
// and footprints that would reach onto squares that are not the building's to take.
#include <gtest/gtest.h>

#include <set>

#include "city_growth_kit.h"
#include "utils/cbuffer.h"

namespace {

// A site with nothing around it.
const koord SITE(6, 6);

} // namespace

TEST_F(city_growth_test, a_small_building_faces_its_roads_or_its_neighbours) {
    small_kinds();
    struct {
        uint8 layouts;
        std::vector<std::string> picture;
        int layout;
    } cases[] = {
        {1, {"rrr", "r.r", "rrr"}, 0}, {2, {"...", "..r", "..."}, 1}, // road east: mask 2
        {2, {"...", "...", ".r."}, 0},                                // road south
        {4, {".r.", "...", "..."}, 2},                                // north
        {4, {"...", "r..", "..."}, 3},                                // west
        {4, {"...", "..r", ".r."}, 0}, // south and east give 4, cut to four layouts
        {8, {"...", "..r", ".r."}, 4}, // ... a corner with eight
        {8, {".r.", "r..", "..."}, 6}, // north and west
        {8, {"...", "...", "..."}, 0}, // nothing around
        {8, {".1.", "...", "..."}, 1}, // no road, a building to the north
        {8, {".1.", "r.r", ".r."}, 3}, // south, east, west leave it open; building north
        {8, {"...", "..1", ".1."}, 6}, // no road; buildings south and east
        {8, {".r.", "r.r", ".r."}, 0}, // roads all round, no building
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case on a part of the map of its own.
        const koord at(sint16(1 + 5 * (n % 4)), sint16(1 + 5 * (n / 4)));
        n++;
        const building_desc_t* h = city_building(building_desc_t::city_res, 1, 1, 1, c.layouts);
        draw(at, c.picture);
        EXPECT_EQ(stadt_t::orient_city_building(at + koord(1, 1), h, koord(1, 1)), c.layout)
            << int(c.layouts) << " " << c.picture[0] << "/" << c.picture[1] << "/" << c.picture[2];
    }
}

TEST_F(city_growth_test, a_bigger_building_faces_its_best_side_and_must_fit) {
    // Roads drawn on a 4 x 4 picture: a footprint from its square (1, 1) of up to 2 x 2 has
    // its sides on the picture's border rows and columns.
    struct {
        sint16 sx, sy;
        uint8 layouts;
        koord maxarea;
        std::vector<std::string> picture;
        int layout;
    } cases[] = {
        {1, 2, 1, koord(1, 2), {}, 0},
        {1, 2, 1, koord(1, 1), {}, 0},  // the footprint covers the area
        {1, 2, 1, koord(2, 2), {}, -1}, // it leaves part of it
        {2, 2, 4, koord(3, 3), {}, -1},
        {2, 1, 2, koord(1, 2), {}, 1}, // no road: turned to fit
        {2, 2, 4, koord(2, 2), {"....", "....", "....", "rrrr"}, 0},
        {2, 2, 4, koord(2, 2), {"rrrr", "....", "....", "...."}, 2},
        {2, 2, 4, koord(2, 2), {"...r", "...r", "...r", "...r"}, 1},
        {2, 2, 8, koord(2, 2), {"r...", "r...", "r...", "rrrr"}, 6},  // south and west: a corner
        {2, 2, 4, koord(2, 2), {"r...", "r...", "r...", "rrrr"}, 0},  // no corners with four
        {2, 2, 4, koord(2, 2), {"rrrr", "r..r", "r..r", "rrrr"}, 1},  // all equal
        {1, 2, 2, koord(1, 2), {"..r.", "..r.", "..r.", "..r."}, -1}, // east faces, does not fit
    };
    int n = 0;
    for (const auto& c : cases) {
        const koord at(sint16(1 + 5 * (n % 4)), sint16(1 + 5 * (n / 4)));
        n++;
        const building_desc_t* h = city_building(building_desc_t::city_res, 1, c.sx, c.sy, c.layouts);
        draw(at, c.picture);
        EXPECT_EQ(stadt_t::orient_city_building(at + koord(1, 1), h, c.maxarea), c.layout)
            << c.sx << "x" << c.sy << " layouts " << int(c.layouts) << " in " << c.maxarea.x << "x"
            << c.maxarea.y << (c.picture.empty() ? std::string(" without roads") : " " + c.picture.back());
    }
    EXPECT_EQ(stadt_t::orient_city_building(SITE, nullptr, koord(1, 1)), -1);
    EXPECT_EQ(stadt_t::orient_city_building(
                  koord(-1, 3), city_building(building_desc_t::city_res, 1, 1, 1, 8), koord(1, 1)),
              -1);
}

TEST_F(city_growth_test, a_bigger_building_without_roads_draws_its_layout_unless_only_shown) {
    struct {
        sint16 sx, sy;
        uint8 layouts;
        koord maxarea;
        std::set<int> drawn;
    } cases[] = {
        {2, 2, 4, koord(2, 2), {0, 1, 2, 3}}, // square: any turn
        {2, 1, 4, koord(2, 1), {0, 2}},       // lengthwise only
        {1, 2, 4, koord(2, 1), {1, 3}},       // crosswise only
    };
    for (const auto& c : cases) {
        const building_desc_t* h = city_building(building_desc_t::city_res, 1, c.sx, c.sy, c.layouts);
        std::set<int> seen;
        for (uint32 seed = 1; seed < 60; seed++) {
            setjorrand(seed, 0);
            seen.insert(stadt_t::orient_city_building(SITE, h, c.maxarea));
        }
        EXPECT_EQ(seen, c.drawn) << c.sx << "x" << c.sy;
        // A window asking for the layout takes the first and leaves the game's numbers alone.
        setjorrand(7, 0);
        const int shown = stadt_t::orient_city_building(SITE, h, c.maxarea, false);
        const uint32 next = jorrand_plain();
        setjorrand(7, 0);
        EXPECT_EQ(next, jorrand_plain());
        EXPECT_EQ(shown, *c.drawn.begin());
    }
}

// One renovation: a city building of a kind and level at the site and the choices at hand.
struct renovation_case_t {
    const char* name;
    uint8 old_type;
    uint16 old_level;
    // Further 1 x 1 buildings registered: kind and level.
    std::vector<std::pair<uint8, uint16>> available;
    const char* ind;
    const char* com;
    const char* res;
    // The result, or the old building when new_level is -1.
    uint8 new_type;
    int new_level;
};

class city_renovation_test : public city_growth_test,
                             public ::testing::WithParamInterface<renovation_case_t> {};

TEST_P(city_renovation_test, renovation_takes_a_higher_level_of_the_kind_or_another_kind_that_outweighs_it) {
    const renovation_case_t& c = GetParam();
    const building_desc_t* old = city_building(c.old_type, c.old_level);
    for (const auto& a : c.available) city_building(a.first, a.second);
    rules({{"ind_start_score", c.ind}, {"com_start_score", c.com}, {"res_start_score", c.res}});
    gebaeude_t* gb = house(SITE.x, SITE.y, old);
    city->renovate_city_building(gb);
    const building_desc_t* now = desc_at(SITE.x, SITE.y);
    if (c.new_level < 0) {
        EXPECT_EQ(now, old);
        EXPECT_EQ(city->get_won(), 0);
        EXPECT_EQ(city->get_arb(), 0);
        return;
    }
    EXPECT_EQ(now->get_type(), c.new_type);
    EXPECT_EQ(now->get_level(), c.new_level);
    // The old level leaves the counts, the new one enters them; the list weighs the new level.
    const sint32 old_homes = c.old_type == building_desc_t::city_res ? 10 * c.old_level : 0;
    const sint32 new_homes = c.new_type == building_desc_t::city_res ? 10 * c.new_level : 0;
    EXPECT_EQ(city->get_won(), new_homes - old_homes);
    EXPECT_EQ(city->get_arb(), (c.new_type != building_desc_t::city_res ? 20 * c.new_level : 0) -
                                   (c.old_type != building_desc_t::city_res ? 20 * c.old_level : 0));
    EXPECT_EQ(city->get_buildings().get_sum_weight(), uint32(c.new_level + 1));
}

namespace {
constexpr uint8 RES = building_desc_t::city_res;
constexpr uint8 COM = building_desc_t::city_com;
constexpr uint8 IND = building_desc_t::city_ind;
} // namespace

INSTANTIATE_TEST_SUITE_P(
    city_growth, city_renovation_test,
    ::testing::Values(
        renovation_case_t{"residential_up", RES, 3, {{RES, 4}}, "0", "0", "5", RES, 4},
        renovation_case_t{
            "residential_skips_to_the_next_level_there_is", RES, 3, {{RES, 6}}, "0", "0", "5", RES, 6},
        renovation_case_t{"no_higher_residential", RES, 3, {{RES, 2}}, "0", "0", "5", RES, -1},
        renovation_case_t{"residential_sum_not_above_0", RES, 3, {{RES, 4}}, "0", "0", "0", RES, -1},
        renovation_case_t{"shops_outweigh_level_3", RES, 3, {{RES, 4}, {COM, 3}}, "0", "31", "0", COM, 3},
        renovation_case_t{"shops_only_equal_level_3", RES, 3, {{RES, 4}, {COM, 3}}, "0", "30", "0", RES, -1},
        renovation_case_t{"shops_below_the_level", RES, 3, {{COM, 2}}, "0", "31", "0", RES, -1},
        renovation_case_t{"shop_up", COM, 1, {{COM, 2}}, "0", "1", "0", COM, 2},
        renovation_case_t{"industry_up", IND, 2, {{IND, 3}}, "1", "0", "0", IND, 3},
        renovation_case_t{"industry_outweighs_level_3", RES, 3, {{IND, 3}}, "31", "0", "0", IND, 3}),
    [](const ::testing::TestParamInfo<renovation_case_t>& info) { return std::string(info.param.name); });

TEST_F(city_growth_test, a_renovated_building_may_absorb_a_small_city_building_at_its_height) {
    small_kinds();
    const building_desc_t* tall = city_building(building_desc_t::city_res, 1, 1, 2);
    rules({{"res_start_score", "5"}});
    draw(koord(6, 6), {"1", "1"});
    city->renovate_city_building(tile_at(6, 6));
    ASSERT_EQ(desc_at(6, 6), tall);
    EXPECT_EQ(desc_at(6, 7), tall);
    EXPECT_TRUE(tile_at(6, 6)->is_same_building(tile_at(6, 7)));
    EXPECT_EQ(city->get_buildings().get_count(), 2u);
    EXPECT_EQ(city->get_buildings().get_sum_weight(), 4u);
    EXPECT_EQ(city->get_won(), 20);

    // On a raised ground the neighbour stays as it is.
    draw(koord(12, 6), {"1", "C"});
    city->renovate_city_building(tile_at(12, 6));
    EXPECT_EQ(desc_at(12, 6), res0) << "no 1 x 1 building of level 1";
    EXPECT_EQ(desc_at(12, 7), com0);
}

TEST_F(city_growth_test, renovation_leaves_alone_what_is_not_a_city_building) {
    const building_desc_t* hall = city_building(building_desc_t::townhall, 1);
    city_building(building_desc_t::townhall, 2);
    city_building(building_desc_t::city_res, 3);
    rules({{"res_start_score", "500"}});
    gebaeude_t* gb = house(6, 6, hall);
    city->renovate_city_building(gb);
    EXPECT_EQ(desc_at(6, 6), hall);
    EXPECT_EQ(city->get_won(), 0);
}

TEST_F(city_growth_test, a_renovation_turned_by_its_street_onto_other_squares_is_not_done) {
    small_kinds();
    const building_desc_t* row = city_building(building_desc_t::city_res, 1, 1, 3, 2);
    const building_desc_t* hall = city_building(building_desc_t::townhall, 1);
    rules({{"res_start_score", "5"}});
    // The room checked spans 2 x 2; the street to the west turns the 1 x 3 row east-west,
    // onto the square east of the room: free land, a town hall, a small city building.
    struct {
        sint16 y;
        const building_desc_t* beyond;
        bool done;
    } cases[] = {{2, nullptr, false}, {8, hall, false}, {14, res0, true}};
    for (const auto& c : cases) {
        draw(koord(5, c.y), {"r11.", //
                             ".11."});
        if (c.beyond) house(8, c.y, c.beyond, 0, c.beyond != hall);
        const sint32 won = city->get_won();
        city->renovate_city_building(tile_at(6, c.y));
        for (sint16 x = 6; x <= 8; x++) {
            EXPECT_EQ(desc_at(x, c.y), c.done ? row : x < 8 ? res0 : c.beyond) << x << "," << c.y;
        }
        EXPECT_EQ(desc_at(6, sint16(c.y + 1)), res0);
        EXPECT_EQ(city->get_won() - won, c.done ? 30 : 0);
    }
}

TEST_F(city_growth_test, a_renovation_that_would_leave_part_of_the_old_building_is_not_done) {
    small_kinds();
    const building_desc_t* pair_old = city_building(building_desc_t::city_res, 0, 1, 2, 2);
    const building_desc_t* pair_new = city_building(building_desc_t::city_res, 1, 1, 2, 2);
    rules({{"res_start_score", "5"}});
    // An old 1 x 2 pair north-south with small houses east of it and a street to the west:
    // the street would turn the new pair east-west, off the old pair's south square.
    house(6, 6, pair_old, 0);
    draw(koord(5, 6), {"r.1", //
                       "..1"});
    city->renovate_city_building(tile_at(6, 6));
    EXPECT_EQ(desc_at(6, 6), pair_old);
    EXPECT_EQ(desc_at(6, 7), pair_old);
    EXPECT_EQ(desc_at(7, 6), res0);
    EXPECT_NE(desc_at(6, 6), pair_new);
}

TEST_F(city_growth_test, the_information_text_shows_a_layout_without_drawing_a_game_random_number) {
    // 3 x 3 without roads: growth would draw one of four turns.
    const building_desc_t* square = city_building(building_desc_t::city_res, 1, 3, 3, 4);
    gebaeude_t* gb = house(6, 6, square);
    world.set_ticks(100000);
    gb->sync_step(1);
    setjorrand(5, 0);
    cbuffer_t buf;
    gb->info(buf);
    const uint32 next = jorrand_plain();
    setjorrand(5, 0);
    EXPECT_EQ(next, jorrand_plain());
    EXPECT_NE(std::string(buf.get_str()).find("rotation 0 best layout 0\n"), std::string::npos)
        << buf.get_str();
}
