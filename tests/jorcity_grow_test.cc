// City growth by building: the growth attempt's sites and rule chances, the site scores, the
// kind and size of a new city building, and the city road update beside it.
#include <gtest/gtest.h>

#include "boden/boden.h"
#include "boden/wege/strasse.h"
#include "city_growth_kit.h"
#include "demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "test_objects.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

namespace {

// An always-true rule: every square of the 3 x 3 pattern is a dot.
constexpr const char* ANYWHERE = "... ... ...";

} // namespace

TEST_F(city_growth_test, sites_on_the_map_border_are_given_up_drawing_only_the_site) {
    small_kinds();
    rules({{"res_start_score", "1000"}, {"house_1", ANYWHERE}, {"house_1.chance", "-8"}});
    // An area over the whole map: the sites range from (-1, -1) to the last column and row.
    city->set_area(koord(0, 0), koord(N - 1, N - 1));
    for (int i = 0; i < 400; i++) city->build();
    int built = 0;
    for (sint16 y = 0; y < N; y++) {
        for (sint16 x = 0; x < N; x++) {
            if (!tile_at(x, y)) continue;
            built++;
            EXPECT_TRUE(x > 0 && y > 0 && x < N - 1 && y < N - 1) << x << "," << y;
        }
    }
    EXPECT_GT(built, 50);

    // A city in the map's north-west corner draws only sites on or beyond the border: each
    // attempt takes its two numbers and does nothing else.
    city->set_area(koord(0, 0), koord(0, 0));
    const size_t before = city->get_buildings().get_count();
    for (uint32 seed : {1u, 2u, 3u, 4u}) {
        setjorrand(seed, 0);
        city->build();
        const uint32 after_build = jorrand_plain();
        setjorrand(seed, 0);
        jorrand(2);
        jorrand(2);
        EXPECT_EQ(after_build, jorrand_plain()) << seed;
    }
    EXPECT_EQ(city->get_buildings().get_count(), before);
}

TEST_F(city_growth_test, a_rules_chance_sets_how_often_it_is_tried) {
    struct {
        const char* chance;
        int least, most; // of 800 attempts
    } cases[] = {
        {"0", 65, 135},                                   // one in eight
        {"2", 50, 110},                                   // one in ten
        {"-7", 800, 800}, {"-8", 800, 800}, {"-9", 0, 0}, // wraps to a bound of four billion
    };
    city->set_area(koord(6, 6), koord(17, 17));
    for (const auto& c : cases) {
        rules({{"road_1", ANYWHERE}, {"road_1.chance", c.chance}});
        int tried = 0;
        for (int i = 0; i < 800; i++) {
            city->build();
            if (city->get_best_strasse().best_wert > 0) tried++;
        }
        EXPECT_GE(tried, c.least) << c.chance;
        EXPECT_LE(tried, c.most) << c.chance;
    }
}

TEST_F(city_growth_test, the_site_scores_count_every_city_building_tile_of_the_5x5_square) {
    small_kinds();
    const building_desc_t* block = city_building(building_desc_t::city_com, 1, 2, 2);
    // Around (10, 10): two residential, a 2 x 2 shop block (all four tiles inside) and one
    // industrial tile inside; everything else lies outside the square.
    draw(koord(7, 7), {"1.....", //
                       ".1....", //
                       "..i...", //
                       ".....c", //
                       "......", //
                       "1....."});
    house(11, 11, block);
    draw(koord(8, 12), {"1"});
    rules({{"ind_start_score", "-5"},
           {"ind_near_res", "1"},
           {"ind_near_com", "10"},
           {"ind_near_ind", "100"},
           {"com_near_res", "2"},
           {"com_near_com", "20"},
           {"com_near_ind", "200"},
           {"res_near_res", "3"},
           {"res_near_com", "30"},
           {"res_near_ind", "300"}});
    int ind = 0, com = 0, res = 0;
    stadt_t::bewerte_res_com_ind(koord(10, 10), ind, com, res);
    // Inside: residential (8, 8) and (8, 12), commercial (12, 10) and the block's four tiles,
    // industrial (9, 9).
    EXPECT_EQ(ind, -5 + 2 * 1 + 5 * 10 + 1 * 100);
    EXPECT_EQ(com, 0 + 2 * 2 + 5 * 20 + 1 * 200);
    EXPECT_EQ(res, 0 + 2 * 3 + 5 * 30 + 1 * 300);
}

// One site per case, each with a city of its own; the neighbour scores are 0, so the sums
// are the start scores plus the citizens' demand.
TEST_F(city_growth_test, the_largest_sum_chooses_the_kind_and_equal_sums_build_nothing) {
    const building_desc_t* res = city_building(building_desc_t::city_res, 2);
    const building_desc_t* com = city_building(building_desc_t::city_com, 2);
    const building_desc_t* ind = city_building(building_desc_t::city_ind, 2);
    struct {
        const char* ind;
        const char* com;
        const char* res;
        sint32 citizens;
        const building_desc_t* built;
    } cases[] = {
        {"0", "5", "0", 0, com},
        {"5", "0", "0", 0, ind},
        {"0", "0", "5", 0, res},
        {"0", "0", "0", 0, nullptr}, // all equal
        {"0", "5", "5", 0, com},     // commercial wins a tie with residential
        {"5", "5", "0", 0, ind},     // industrial wins a tie with commercial
        {"5", "0", "5", 0, nullptr}, // industrial and residential tie
        // 40 citizens add 40 to the residential sum but a quarter, 10, to the others.
        {"0", "0", "0", 40, res},
        {"0", "0", "-35", 40, ind},
    };
    int n = 0;
    for (const auto& c : cases) {
        const koord k(sint16(2 + 5 * (n % 4)), sint16(2 + 5 * (n / 4)));
        stadt_t* town = new stadt_t(k, "Ort");
        world.add_city(town);
        if (c.citizens) town->change_size(c.citizens, false);
        rules({{"ind_start_score", c.ind}, {"com_start_score", c.com}, {"res_start_score", c.res}});
        road(k.x, sint16(k.y + 1), old_road, world.get_player(0), false);
        const sint32 arb = town->get_arb(), won = town->get_won();
        town->build_city_building(k);
        EXPECT_EQ(desc_at(k.x, k.y), c.built) << "case " << n;
        EXPECT_EQ(town->get_arb() - arb, c.built && c.built != res ? 60 : 0) << "case " << n;
        EXPECT_EQ(town->get_won() - won, c.built == res ? 30 : 0) << "case " << n;
        // The road beside the site becomes a city road whether or not anything was built.
        const weg_t* w = ground(k.x, sint16(k.y + 1))->get_weg(road_wt);
        EXPECT_EQ(w->get_desc(), city_road) << "case " << n;
        EXPECT_TRUE(w->hat_gehweg()) << "case " << n;
        n++;
    }
}

TEST_F(city_growth_test, a_commercial_site_without_shops_falls_back_only_to_an_equal_residential_sum) {
    const building_desc_t* res = city_building(building_desc_t::city_res, 0);
    city_building(building_desc_t::city_ind, 0);
    struct {
        const char* ind;
        const char* com;
        const char* res;
        const building_desc_t* built;
    } cases[] = {
        {"0", "5", "4", nullptr},
        {"3", "5", "0", nullptr}, // industrial above residential: nothing at all
        {"0", "5", "5", res},
    };
    sint16 x = 3;
    for (const auto& c : cases) {
        rules({{"ind_start_score", c.ind}, {"com_start_score", c.com}, {"res_start_score", c.res}});
        city->build_city_building(koord(x, 3));
        EXPECT_EQ(desc_at(x, 3), c.built) << c.ind << c.com << c.res;
        x = sint16(x + 6);
    }
}

TEST_F(city_growth_test, neighbours_cluster_bits_favour_buildings_of_their_cluster) {
    // Shops of cluster 1 to the west of each site; two houses of each level, one sharing it.
    const building_desc_t* shop = city_building(building_desc_t::city_com, 0, 1, 1, 1, 1);
    const building_desc_t* near[2] = {city_building(building_desc_t::city_res, 0, 1, 1, 1, 1),
                                      city_building(building_desc_t::city_res, 1, 1, 1, 1, 1)};
    const building_desc_t* far[2] = {city_building(building_desc_t::city_res, 0, 1, 1, 1, 2),
                                     city_building(building_desc_t::city_res, 1, 1, 1, 1, 2)};
    rules({{"res_start_score", "10000"}});
    int built[2] = {0, 0}, clustered[2] = {0, 0};
    for (sint16 y = 2; y < N - 2; y += 4) {
        for (sint16 x = 2; x < N - 2; x += 4) {
            house(x, y, shop);
            city->build_city_building(koord(sint16(x + 1), y));
            // The new house renovates next to the same shop.
            gebaeude_t* gb = tile_at(sint16(x + 1), y);
            if (!gb) continue;
            built[0]++;
            clustered[0] += gb->get_tile()->get_desc() == near[0];
            EXPECT_TRUE(gb->get_tile()->get_desc() == near[0] || gb->get_tile()->get_desc() == far[0]);
            city->renovate_city_building(gb);
            const building_desc_t* now = desc_at(sint16(x + 1), y);
            if (now == near[1] || now == far[1]) {
                built[1]++;
                clustered[1] += now == near[1];
            }
        }
    }
    // Weights 10 x 10 against 10 / 10: about 99 in 100 share the cluster; without the bits
    // it would be half.
    for (int i = 0; i < 2; i++) {
        EXPECT_GE(built[i], 20) << i;
        EXPECT_GE(clustered[i], built[i] - 2) << i;
    }
}

TEST_F(city_growth_test, objects_no_company_may_remove_block_the_site_except_bridge_pillars) {
    const building_desc_t* res = city_building(building_desc_t::city_res, 0);
    rules({{"res_start_score", "1000"}});
    struct {
        obj_t::typ type;
        bool owned;
        bool built;
    } cases[] = {
        {obj_t::baum, false, true},
        {obj_t::baum, true, false},
        {obj_t::pillar, true, true},
    };
    sint16 x = 3;
    for (const auto& c : cases) {
        test_obj_t* o = new test_obj_t(c.type);
        if (c.owned) o->set_player_nr(0);
        ground(x, 4)->obj_add(o);
        city->build_city_building(koord(x, 4));
        EXPECT_EQ(desc_at(x, 4), c.built ? res : nullptr) << int(c.type) << c.owned;
        x = sint16(x + 4);
    }
}

TEST_F(city_growth_test, the_first_road_beside_the_site_that_is_not_a_city_road_becomes_one) {
    player_t* company = world.get_player(0);
    // South, east, north, west, then the diagonals.
    weg_t* south = road(5, 6, old_road, company, false);
    weg_t* east = road(6, 5, old_road, company, false);
    const sint64 maintenance = company->get_maintenance(road_wt);
    EXPECT_TRUE(update_city_street(koord(5, 5)));
    EXPECT_EQ(south->get_owner(), nullptr);
    EXPECT_EQ(south->get_desc(), city_road);
    EXPECT_TRUE(south->hat_gehweg());
    EXPECT_EQ(company->get_maintenance(road_wt), maintenance - 70);
    EXPECT_EQ(east->get_desc(), old_road) << "one road a call";
    EXPECT_TRUE(update_city_street(koord(5, 5)));
    EXPECT_EQ(east->get_desc(), city_road);
    EXPECT_FALSE(update_city_street(koord(5, 5))) << "both are city roads now";

    // A city road without its sidewalk counts as not done; an older type with a sidewalk too;
    // a road marked to keep out of cities is left alone.
    weg_t* bare = road(13, 12, city_road, nullptr, false);
    EXPECT_TRUE(update_city_street(koord(12, 12)));
    EXPECT_TRUE(bare->hat_gehweg());
    weg_t* old_walk = road(11, 13, old_road, nullptr, true);
    EXPECT_TRUE(update_city_street(koord(12, 12)));
    EXPECT_EQ(old_walk->get_desc(), city_road);
    strasse_t* avoid = static_cast<strasse_t*>(road(20, 21, old_road, nullptr, false));
    avoid->set_avoid_cityroad(true);
    EXPECT_FALSE(update_city_street(koord(20, 20)));
    EXPECT_EQ(avoid->get_desc(), old_road);
    EXPECT_FALSE(avoid->hat_gehweg());
}

TEST_F(city_growth_test, a_failed_attempt_renovates_one_time_in_renovation_percentage_plus_one_of_100) {
    // Residential buildings of levels 0 to 4; without rules every attempt may only renovate.
    const building_desc_t* levels[5];
    for (uint16 l = 0; l < 5; l++) levels[l] = city_building(building_desc_t::city_res, l);
    house(12, 12, levels[0]);
    struct {
        const char* percentage;
        int attempts;
        uint16 least, most; // level reached
    } cases[] = {
        {"99", 4, 4, 4},   // every attempt
        {"0", 50, 0, 2},   // one in a hundred ...
        {"0", 1500, 4, 4}, // ... but not never
    };
    for (const auto& c : cases) {
        rules({{"res_start_score", "1000"}, {"renovation_percentage", c.percentage}});
        tile_at(12, 12)->set_tile(levels[0]->get_tile(0, 0, 0), false);
        city->update_gebaeude_from_stadt(tile_at(12, 12));
        for (int i = 0; i < c.attempts; i++) city->build();
        const uint16 level = desc_at(12, 12)->get_level();
        EXPECT_GE(level, c.least) << c.percentage << " x " << c.attempts;
        EXPECT_LE(level, c.most) << c.percentage << " x " << c.attempts;
    }
}

// Which building a site gets next to small city buildings: the site at (6, 6) is 'k'.
struct size_case_t {
    const char* name;
    std::vector<std::string> picture;
    sint16 sx, sy;
    uint8 layouts;
    // Squares (relative to the site) that carry the candidate afterwards; none: the small
    // fallback (a 1 x 1 of a higher level) stands on the site alone, or nothing when no_house.
    std::vector<koord> covered;
    bool no_house = false;
    bool small_area = false; // no city building of more than two tiles registered
};

class city_growth_size_test : public city_growth_test, public ::testing::WithParamInterface<size_case_t> {};

TEST_P(city_growth_size_test, a_bigger_building_takes_over_small_city_buildings_at_the_site_height) {
    const size_case_t& c = GetParam();
    com0 = city_building(building_desc_t::city_com, 0);
    const building_desc_t* big = city_building(building_desc_t::city_res, 1, c.sx, c.sy, c.layouts);
    const building_desc_t* small = city_building(building_desc_t::city_res, 2);
    if (!c.small_area) city_building(building_desc_t::city_ind, 5, 3, 3); // makes room for big ones
    rules({{"res_start_score", "5"}});
    draw(koord(6, 6), c.picture);
    city->build_city_building(koord(6, 6));
    if (c.covered.empty()) {
        EXPECT_EQ(desc_at(6, 6), c.no_house ? nullptr : small);
        // A site that got nothing still counted the homes of the building it had found.
        EXPECT_EQ(city->get_won(), c.no_house ? 20 : 30);
        return;
    }
    for (koord d : c.covered) EXPECT_EQ(desc_at(sint16(6 + d.x), sint16(6 + d.y)), big) << d.x << "," << d.y;
    const koord last = c.covered.back();
    EXPECT_TRUE(tile_at(6, 6)->is_same_building(tile_at(sint16(6 + last.x), sint16(6 + last.y))));
}

INSTANTIATE_TEST_SUITE_P(
    city_growth, city_growth_size_test,
    ::testing::Values(
        size_case_t{"south_neighbour", {"k.", "c."}, 1, 2, 1, {koord(0, 0), koord(0, 1)}},
        size_case_t{"east_neighbour_one_layout", {"kc", ".."}, 1, 2, 1, {}, true},
        size_case_t{"east_neighbour_two_layouts", {"kc", ".."}, 1, 2, 2, {koord(0, 0), koord(1, 0)}},
        size_case_t{"south_and_east_without_corner", {"kc", "c."}, 2, 2, 1, {}},
        size_case_t{
            "south_east_corner", {"kc", "cc"}, 2, 2, 1, {koord(0, 0), koord(1, 0), koord(0, 1), koord(1, 1)}},
        size_case_t{"no_room_for_more_than_two_tiles", {"kc", "cc"}, 1, 2, 1, {}, false, true},
        size_case_t{"raised_neighbour", {"k.", "C."}, 1, 2, 1, {}},
        size_case_t{"natural_neighbours", {"k.", ".."}, 1, 2, 1, {}}),
    [](const ::testing::TestParamInfo<size_case_t>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- with the demo set

namespace {

class city_growth_demo_test : public world_test_t {
protected:
    static constexpr sint16 N = 48;

    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }

    void SetUp() override {
        world_test_t::SetUp();
        make_map(N, N);
        for (sint16 y = 0; y <= N; y++)
            for (sint16 x = 0; x <= N; x++) world.set_grid_hgt(koord(x, y), 1);
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 1), slope_t::flat), true);
        world.create_flat_grounds();
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) world.access(koord(x, y))->set_climate(temperate_climate);
        world.get_settings().set_use_timeline(0);
        world.get_settings().set_industry_increase_every(0);
        world.recalc_average_speed();
        std::string error;
        ASSERT_TRUE(stadt_t::cityrules_reload(demo_pakset::folder(), error)) << error;
        setjorrand(2027, 0xFFFFFFFFu);
    }
    void TearDown() override {
        stadt_t::cityrules_reset();
        world_test_t::TearDown();
    }
};

} // namespace

TEST_F(city_growth_demo_test, a_founded_town_grows_streets_and_houses_by_the_shipped_rules) {
    const building_desc_t* corner = hausbauer_t::get_desc("COM_corner_shop");
    const building_desc_t* hall = hausbauer_t::get_desc("COM_market_hall");
    ASSERT_NE(corner, nullptr);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(corner->get_all_layouts(), 8);
    EXPECT_EQ(hall->get_size(), koord(2, 2));

    stadt_t* town = new stadt_t(world.get_public_player(), koord(N / 2, N / 2), 1);
    ASSERT_FALSE(town->get_buildings().empty()) << "no town hall";
    world.add_city(town);
    town->finish_rd();
    int roads_before = 0;
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) roads_before += world.lookup_kartenboden(x, y)->hat_weg(road_wt);
    town->change_size(600, true);

    int roads = 0, kinds[3] = {0, 0, 0};
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) roads += world.lookup_kartenboden(x, y)->hat_weg(road_wt);
    for (const gebaeude_t* gb : town->get_buildings()) {
        const building_desc_t* d = gb->get_tile()->get_desc();
        if (d->is_city_building()) kinds[d->get_type() - building_desc_t::city_res]++;
        EXPECT_EQ(gb->get_stadt(), town);
    }
    EXPECT_GT(roads, roads_before + 4);
    EXPECT_GT(kinds[0] + kinds[1] + kinds[2], 10);
    EXPECT_GT(kinds[0], 0) << "residential";
    EXPECT_GT(town->get_won() + town->get_arb(), 0);
    // Every road the town laid belongs to no company (the founding's own road aside).
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            const weg_t* w = world.lookup_kartenboden(x, y)->get_weg(road_wt);
            if (!w || koord(x, y) == town->get_townhall_road()) continue;
            EXPECT_EQ(w->get_owner(), nullptr) << x << "," << y;
        }
}

// A road joins every road beside it, so rules that lay roads beside streets grow fields of
// junctions; the shipped rules must grow straight streets with houses along them.
TEST_F(city_growth_demo_test, the_shipped_rules_grow_straight_streets_lined_with_houses) {
    stadt_t* town = new stadt_t(world.get_public_player(), koord(N / 2, N / 2), 1);
    ASSERT_FALSE(town->get_buildings().empty()) << "no town hall";
    world.add_city(town);
    town->finish_rd();
    town->change_size(1500, true);

    int roads = 0, straight = 0, squares_of_road = 0;
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            const grund_t* gr = world.lookup_kartenboden(x, y);
            if (!gr->hat_weg(road_wt)) continue;
            roads++;
            const ribi_t::ribi r = gr->get_weg_ribi_unmasked(road_wt);
            straight += ribi_t::is_straight(r) && !ribi_t::is_single(r);
            if (x + 1 < N && y + 1 < N && world.lookup_kartenboden(x + 1, y)->hat_weg(road_wt) &&
                world.lookup_kartenboden(x, y + 1)->hat_weg(road_wt) &&
                world.lookup_kartenboden(x + 1, y + 1)->hat_weg(road_wt))
                squares_of_road++;
        }
    const int buildings = (int)town->get_buildings().get_count();
    ASSERT_GT(buildings, 30);
    EXPECT_EQ(squares_of_road, 0) << "two by two squares all road";
    EXPECT_GT(2 * straight, roads) << straight << " of " << roads << " road squares straight";
    EXPECT_LE(roads, 2 * buildings) << roads << " road squares for " << buildings << " buildings";
}
