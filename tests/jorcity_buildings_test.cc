// The city's building registry: entries per footprint tile, ordered registration, the area with
// and without its margin, removal and renovation, the random city point, and the nearest city.
#include <gtest/gtest.h>

#include "city_kit.h"
#include "jorworld.h"
#include "utils/log_capture.h"

namespace {

// Each test puts buildings on the kit's map, registers them with a stadt_t and reads back its
// list, cumulative weights and area. Unordered registration updates the area at each call, while
// ordered registration leaves it alone until finish_rd() or recalc_city_size() works it out, so
// the expected corners depend on the calls made as well as on the tiles. houses() covers the
// unordered case with plain houses; tests that need sorting, other building kinds or a city
// outside the world's list set theirs up themselves.
class city_buildings_test : public city_kit_test {
protected:
    // A bare city at pos with one house on each of the given tiles, registered unordered.
    stadt_t* houses(koord pos, std::initializer_list<koord> tiles) {
        // The city is handed to the world below; the tests use the returned pointer but do not
        // delete it.
        stadt_t* city = new stadt_t(pos, "Hamlet");
        for (koord k : tiles)
            city->add_gebaeude_to_stadt(hausbauer_t::build(nullptr, ground(k.x, k.y)->get_pos(), 0, house));
        world.add_city(city);
        return city;
    }
};

TEST_F(city_buildings_test, the_kit_cities_own_every_tile_with_its_level_as_weight) {
    two_cities();
    ASSERT_EQ(world.get_city_count(), 2u);
    EXPECT_EQ(nordby->get_buildings().get_count(), 12u);
    EXPECT_EQ(sudvik->get_buildings().get_count(), 16u);
    // Nordby: 7 houses (3), 2 shops (5), the town hall (6) and the two works tiles (4).
    EXPECT_EQ(nordby->get_buildings().get_sum_weight(), 7u * 3 + 2 * 5 + 6 + 2 * 4);
    // The weights add up to 21 + 10 + 6 + 8 = 45, giving 270 inhabitants. The random point test
    // counts on the same 45.
    EXPECT_EQ(nordby->get_einwohner(), 6 * 45) << "no citizens yet: 6 x the total weight";
    EXPECT_EQ(nordby->get_pos(), koord(3, 2));
    EXPECT_TRUE(nordby->get_has_townhall());
    // The link has to hold both ways: what a city lists must also name that city as its owner.
    for (const stadt_t* city : {nordby, sudvik})
        for (const gebaeude_t* gb : city->get_buildings()) EXPECT_EQ(gb->get_stadt(), city);
    EXPECT_EQ(tile_at(12, 8)->get_stadt(), nullptr) << "the sight belongs to no city";
}

TEST_F(city_buildings_test, an_odd_layout_block_gives_six_entries_and_widens_at_both_corners) {
    stadt_t* city = new stadt_t(koord(10, 10), "Blockby");
    gebaeude_t* gb = hausbauer_t::build(nullptr, ground(10, 10)->get_pos(), 1, block);
    ASSERT_NE(gb, nullptr);
    // Entering any tile of the building enters all of it, three columns in each of two rows.
    city->add_gebaeude_to_stadt(tile_at(11, 11));
    world.add_city(city);
    const auto& list = city->get_buildings();
    ASSERT_EQ(list.get_count(), 6u);
    // Entry i stands in column i % 3 and row i / 3, so entry 4 is tile (11, 11). weight_at(i) is
    // the sum of the weights before entry i, not the entry's own: at 2 a tile it runs 0, 2, 4 up
    // to 10.
    for (uint32 i = 0; i < 6; i++) {
        EXPECT_EQ(list[i]->get_pos().get_2d(), koord(sint16(10 + i % 3), sint16(10 + i / 3))) << i;
        EXPECT_EQ(list.weight_at(i), 2 * i) << "weight level 1 + 1";
    }
    EXPECT_FALSE(city->get_has_townhall());
    // Fewer than 10 tiles: a margin of 2 around both corners (10,10) and (12,11).
    EXPECT_TRUE(city->get_has_low_density());
    EXPECT_EQ(city->get_linksoben(), koord(8, 8));
    EXPECT_EQ(city->get_rechtsunten(), koord(14, 13));
}

TEST_F(city_buildings_test, foreign_tiles_and_tiles_off_the_map_are_skipped) {
    // The block's footprint at the east edge: its third column lies off the map, and one of
    // its tiles on the map is a house.
    const sint16 x0 = MAP_W - 2;
    // The tiles are placed one by one because this footprint cannot stand whole at the edge. The
    // house takes the block's place at (x0 + 1, 6), which leaves three of the six footprint tiles
    // to register.
    for (sint16 dy = 0; dy < 2; dy++)
        for (sint16 dx = 0; dx < 2; dx++) {
            const building_tile_desc_t* t =
                dx == 1 && dy == 1 ? house->get_tile(0u) : block->get_tile(1, dx, dy);
            place(sint16(x0 + dx), sint16(5 + dy), t);
        }
    stadt_t city(koord(x0, 5), "Edge");
    // The capture must exist before the registration, which is what writes the message checked
    // below.
    log_capture_t log;
    city.add_gebaeude_to_stadt(tile_at(x0, 5));
    ASSERT_EQ(city.get_buildings().get_count(), 3u);
    for (const gebaeude_t* gb : city.get_buildings()) EXPECT_TRUE(gb->is_same_building(tile_at(x0, 5)));
    EXPECT_EQ(tile_at(sint16(x0 + 1), 6)->get_stadt(), nullptr);
    EXPECT_NE(log.text().find("lies off the map"), std::string::npos) << log.text();
    // The area stays on the map.
    EXPECT_EQ(city.get_rechtsunten(), koord(MAP_W - 1, 8));
}

TEST_F(city_buildings_test, ordered_registration_sorts_by_row_then_column_with_weights_following) {
    // Built and registered out of order on purpose: sorted by row, then column, (0, 2) and (5, 2)
    // come before (1, 3), although the last has a smaller x than the shop.
    gebaeude_t* a = hausbauer_t::build(nullptr, ground(5, 2)->get_pos(), 0, shop);
    gebaeude_t* b = hausbauer_t::build(nullptr, ground(1, 3)->get_pos(), 0, house);
    gebaeude_t* c = hausbauer_t::build(nullptr, ground(0, 2)->get_pos(), 0, hall);
    stadt_t* city = new stadt_t(koord(0, 2), "Sorted");
    world.add_city(city);
    // The corners of the still empty city are kept to show that the three registrations below do
    // not move them.
    const koord lo = city->get_linksoben(), ur = city->get_rechtsunten();
    for (gebaeude_t* gb : {a, b, c}) city->add_gebaeude_to_stadt(gb, true);
    const auto& list = city->get_buildings();
    ASSERT_EQ(list.get_count(), 3u);
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], b);
    EXPECT_EQ(list.weight_at(1), 6u) << "the town hall's weight 6 comes first";
    EXPECT_EQ(list.weight_at(2), 11u);
    EXPECT_EQ(list.get_sum_weight(), 14u);
    EXPECT_TRUE(city->get_has_townhall());
    EXPECT_EQ(city->get_linksoben(), lo) << "ordered registration leaves the area to the completion";
    EXPECT_EQ(city->get_rechtsunten(), ur);
    city->finish_rd();
    // Row 2 less the margin gives 0 and column 0 is clipped there; the far corner is (5 + 2, 3 +
    // 2).
    EXPECT_EQ(city->get_linksoben(), koord(0, 0));
    EXPECT_EQ(city->get_rechtsunten(), koord(7, 5));
}

TEST_F(city_buildings_test, the_margin_follows_the_density_and_the_map_edge) {
    struct case_t {
        const char* what;
        koord pos;
        std::vector<koord> tiles;
        bool margin;
        koord lo, ur;
    } cases[] = {
        {"10 tiles over corners 9 apart: density 1000 / 82 = 12",
         koord(5, 5),
         {{5, 5}, {14, 14}, {6, 7}, {8, 9}, {9, 5}, {10, 12}, {11, 6}, {12, 13}, {13, 8}, {7, 11}},
         false,
         koord(5, 5),
         koord(14, 14)},
        {"10 tiles in a 2 x 5 block: density 1000 / 5 = 200",
         koord(5, 5),
         {{5, 5}, {6, 5}, {5, 6}, {6, 6}, {5, 7}, {6, 7}, {5, 8}, {6, 8}, {5, 9}, {6, 9}},
         true,
         koord(3, 3),
         koord(8, 11)},
        {"9 tiles however sparse",
         koord(5, 5),
         {{5, 5}, {14, 14}, {6, 7}, {8, 9}, {9, 5}, {10, 12}, {11, 6}, {12, 13}, {13, 8}},
         true,
         koord(3, 3),
         koord(16, 16)},
        {"at the map corners",
         koord(1, 1),
         {{0, 0}, {1, 1}, {MAP_W - 1, MAP_H - 1}},
         true,
         koord(0, 0),
         koord(MAP_W - 1, MAP_H - 1)},
    };
    // The divisors in the case names fit the corner distances: 9 x 9 + 1 = 82 and 1 x 4 + 1 = 5,
    // with 100 counted per tile. The margin goes only when a city has at least 10 tiles and is
    // sparse as well, which is why nine tiles on the same corners keep it.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        stadt_t* city = new stadt_t(c.pos, "Dense");
        for (koord k : c.tiles)
            city->add_gebaeude_to_stadt(hausbauer_t::build(nullptr, ground(k.x, k.y)->get_pos(), 0, house),
                                        true);
        world.add_city(city);
        // The houses were registered ordered, so the area has to be worked out explicitly before
        // it is compared.
        city->recalc_city_size();
        EXPECT_EQ(city->get_has_low_density(), c.margin);
        EXPECT_EQ(city->get_linksoben(), c.lo);
        EXPECT_EQ(city->get_rechtsunten(), c.ur);
        // The cases share one map and reuse tiles such as (5, 5), so both the city and its houses
        // have to go before the next case builds.
        world.remove_city(city);
        for (koord k : c.tiles) hausbauer_t::remove(nullptr, tile_at(k.x, k.y));
    }
}

TEST_F(city_buildings_test, growing_one_building_at_a_time_drops_and_keeps_the_margin) {
    stadt_t* city =
        houses(koord(5, 5), {{5, 5}, {14, 14}, {6, 7}, {8, 9}, {9, 5}, {10, 12}, {11, 6}, {12, 13}, {13, 8}});
    EXPECT_TRUE(city->get_has_low_density());
    EXPECT_EQ(city->get_linksoben(), koord(3, 3));
    EXPECT_EQ(city->get_rechtsunten(), koord(16, 16));
    // The tenth tile: the rectangle inside the margin has density 12, the margin goes.
    city->add_gebaeude_to_stadt(hausbauer_t::build(nullptr, ground(7, 11)->get_pos(), 0, house));
    // The new house lies inside the old rectangle, so the area shrinks purely because the tile
    // count reached 10.
    EXPECT_FALSE(city->get_has_low_density());
    EXPECT_EQ(city->get_linksoben(), koord(5, 5));
    EXPECT_EQ(city->get_rechtsunten(), koord(14, 14));
    // Still sparse: the eleventh widens the area to itself only.
    city->add_gebaeude_to_stadt(hausbauer_t::build(nullptr, ground(16, 5)->get_pos(), 0, house));
    EXPECT_FALSE(city->get_has_low_density());
    // Density is now 1100 / (11 x 9 + 1) = 11. Only x grows, from 14 to 16; row 14 stays the last.
    EXPECT_EQ(city->get_rechtsunten(), koord(16, 14));
    // A stricter rule makes it dense: the margin comes back around the whole rectangle.
    stadt_t::set_min_building_density(5);
    city->add_gebaeude_to_stadt(hausbauer_t::build(nullptr, ground(9, 9)->get_pos(), 0, house));
    // Twelve tiles give 1200 / 100 = 12, now above the limit of 5. The margin is laid around (5,
    // 5) to (16, 14), the eleventh tile included.
    EXPECT_TRUE(city->get_has_low_density());
    EXPECT_EQ(city->get_linksoben(), koord(3, 3));
    EXPECT_EQ(city->get_rechtsunten(), koord(18, 16));
}

TEST_F(city_buildings_test, removal_shrinks_the_area_and_renovation_moves_the_tile_last) {
    two_cities();
    EXPECT_EQ(sudvik->get_linksoben(), koord(18, 11));
    EXPECT_EQ(sudvik->get_rechtsunten(), koord(25, 18)) << "16 tiles in 4 x 4: dense, with the margin";
    // Removing one tile takes down the whole building, so all six entries must leave the list
    // together.
    hausbauer_t::remove(nullptr, tile_at(20, 15));
    ASSERT_EQ(sudvik->get_buildings().get_count(), 10u) << "the block's six tiles leave";
    for (const gebaeude_t* gb : sudvik->get_buildings()) EXPECT_NE(gb->get_tile()->get_desc(), block);
    // The house at (23, 16) still holds the corner at 23 + 2 and 16 + 2; once it goes, row 15 is
    // the last and column 23 is still occupied.
    EXPECT_EQ(sudvik->get_rechtsunten(), koord(25, 18));
    hausbauer_t::remove(nullptr, tile_at(23, 16));
    EXPECT_EQ(sudvik->get_rechtsunten(), koord(25, 17)) << "the area follows the remaining tiles";

    gebaeude_t* first = sudvik->get_buildings()[0];
    const uint32 sum = sudvik->get_buildings().get_sum_weight();
    // The new tile is set before the update, which weighs the entry by what stands there now. The
    // entry leaves with the house's weight 3 and returns at the end with the shop's 5, so the
    // count stays at 9 while the order changes.
    first->set_tile(shop->get_tile(0u), false);
    sudvik->update_gebaeude_from_stadt(first);
    EXPECT_EQ(sudvik->get_buildings().get_count(), 9u);
    EXPECT_EQ(sudvik->get_buildings()[8], first);
    EXPECT_EQ(sudvik->get_buildings().get_sum_weight(), sum - 3 + 5);
}

TEST_F(city_buildings_test, headquarters_count_as_tiles_but_not_for_the_area) {
    stadt_t* city = houses(koord(5, 5), {{5, 5}});
    city->add_gebaeude_to_stadt(hausbauer_t::build(nullptr, ground(20, 20)->get_pos(), 0, hq));
    city->recalc_city_size();
    EXPECT_EQ(city->get_buildings().get_count(), 2u);
    // Only the house at (5, 5) shapes the area. Were the headquarters counted, the far corner
    // would be pushed out beyond (20, 20).
    EXPECT_EQ(city->get_linksoben(), koord(3, 3));
    EXPECT_EQ(city->get_rechtsunten(), koord(7, 7));
}

TEST_F(city_buildings_test, the_random_point_is_a_tile_drawn_by_weight) {
    stadt_t empty(koord(4, 4), "Nowhere");
    // Comparing the seed shows that the generator was not advanced, so an empty city leaves later
    // random results unchanged.
    const uint32 seed = get_random_seed();
    EXPECT_EQ(empty.get_zufallspunkt(), koord(0, 0));
    EXPECT_EQ(get_random_seed(), seed) << "no draw without buildings";

    two_cities();
    uint32 hall_draws = 0;
    for (int i = 0; i < 450; i++) {
        const koord k = nordby->get_zufallspunkt();
        ASSERT_NE(tile_at(k.x, k.y), nullptr);
        ASSERT_EQ(tile_at(k.x, k.y)->get_stadt(), nordby);
        hall_draws += k == nordby->get_pos();
    }
    // The town hall holds 6 of 45 weight: about 60 of 450 draws.
    EXPECT_GT(hall_draws, 30u);
    // The standard deviation is about 7 draws, so both bounds lie at least four deviations from
    // the expected 60.
    EXPECT_LT(hall_draws, 100u);

    // A listed tile found off the map is dropped from the list with an error.
    stadt_t* lost = houses(koord(4, 4), {{4, 4}});
    gebaeude_t* gb = tile_at(4, 4);
    // Only the stored position changes; the building itself still stands on the ground at (4, 4).
    // The single entry makes sure the draw meets it.
    gb->set_pos(koord3d(MAP_W + 5, 3, 0));
    log_capture_t log;
    EXPECT_EQ(lost->get_zufallspunkt(), koord(0, 0));
    EXPECT_TRUE(lost->get_buildings().empty());
    EXPECT_NE(log.text().find("illegal building in city list of Hamlet"), std::string::npos) << log.text();
    // Position and ground are brought back into agreement, and the link to the city is cleared
    // because its list no longer holds this tile.
    gb->set_pos(ground(4, 4)->get_pos());
    gb->set_stadt(nullptr);
}

TEST_F(city_buildings_test, the_nearest_city_contains_the_south_east_corner_of_its_area) {
    two_cities();
    // Dense Sudvik carries its margin: (18,11) to (25,18), centre (21,14).
    ASSERT_EQ(sudvik->get_rechtsunten(), koord(25, 18));
    // A hamlet whose centre (28,20) is nearer to that corner than Sudvik's, which the corner lies in.
    stadt_t* ost = houses(koord(28, 20), {{28, 20}});
    EXPECT_EQ(ost->get_center(), koord(28, 20));
    // The corner is 4 + 4 tiles from Sudvik's centre but only 3 + 2 from the hamlet's, so distance
    // alone would pick the hamlet. Sudvik wins because its area includes its last row and column.
    EXPECT_EQ(world.find_nearest_city(koord(25, 18)), sudvik);
    // One step further out lies beyond Sudvik's area and within the hamlet's, which starts at (26,
    // 18).
    EXPECT_EQ(world.find_nearest_city(koord(26, 19)), ost);
    EXPECT_EQ(world.find_nearest_city(nordby->get_rechtsunten()), nordby);
}

} // namespace
