// City cars at the month change: the drawn cars go onto the two-way roads around the city's
// random point, one a tile, never onto dead ends, junctions or tiles with a car, and the cars
// that find no tile are taken off the month's count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boden/wege/weg.h"
#include "city_kit.h"
#include "descriptor/citycar_desc.h"
#include "jorworld.h"
#include "vehicle/private_car.h"

namespace {

class city_cars_test : public city_kit_test {
protected:
    citycar_desc_t* car_desc = nullptr;

    void SetUp() override {
        city_kit_test::SetUp();
        car_desc =
            node_bytes_t(obj_citycar,
                         pak_bytes_t().version(2).u16(1).u16(50 * 16).u16(1900 * 12).u16(2999 * 12).take())
                .read<citycar_desc_t>();
        set_name(car_desc, "Town car", 3);
        std::vector<image_id> ids;
        for (image_id i = 0; i < 8; i++) ids.push_back((image_id)(100 + i));
        car_desc->children[2] = make_image_list(ids);
        private_car_t::register_desc(car_desc);
        private_car_t::successfully_loaded();
        private_car_t::build_timeline_list(world.get_timeline_year_month());
        world.get_settings().set_traffic_level(16);
    }
    void TearDown() override {
        // The cars leave the map before their type goes.
        for (sint16 y = 0; y < MAP_H; y++)
            for (sint16 x = 0; x < MAP_W; x++) {
                grund_t* gr = world.lookup_kartenboden(x, y);
                while (private_car_t* car = gr ? gr->find<private_car_t>() : nullptr) {
                    gr->obj_remove(car);
                    car->set_flag(obj_t::not_on_map);
                    delete car;
                }
            }
        private_car_t::clear_descs();
        delete_tree(car_desc);
        city_kit_test::TearDown();
    }
    // Roads on the '#' of the rows, joined to their neighbours.
    void roads(const std::vector<std::string>& rows) {
        auto road_at = [&](int x, int y) {
            return y >= 0 && y < (int)rows.size() && x >= 0 && x < (int)rows[y].size() && rows[y][x] == '#';
        };
        for (int y = 0; y < (int)rows.size(); y++)
            for (int x = 0; x < (int)rows[y].size(); x++) {
                if (!road_at(x, y)) continue;
                ribi_t::ribi r = 0;
                for (ribi_t::ribi d : ribi_t::nsew) {
                    const koord n = koord((sint16)x, (sint16)y) + koord(d);
                    if (road_at(n.x, n.y)) r |= d;
                }
                weg_t* weg = weg_t::alloc(road_wt);
                weg->set_max_speed(50);
                world.lookup_kartenboden((sint16)x, (sint16)y)->neuen_weg_bauen(weg, r, nullptr);
            }
    }
    // A seed under which the month draws at least two cars from a bound of 6 x 16.
    static uint32 seed_drawing_two() {
        for (uint32 seed = 1;; seed++) {
            setjorrand(seed, 0xFFFFFFFFu);
            if ((jorrand(6 * 16) >> 4) >= 2) return seed;
        }
    }
    // A city without buildings (its random point is (0, 0)) whose ended month draws cars.
    static void month_with_cars(stadt_t& city) {
        sint64* m = city.get_city_history_month();
        m[HIST_CITICENS] = 1000000000;
        m[HIST_PAS_GENERATED] = 100;
        m[HIST_PAS_TRANSPORTED] = 100;
    }
};

TEST_F(city_cars_test, cars_go_only_onto_free_straight_roads_and_bends_near_the_city) {
    // (0, 1) is a bend, (1, 1) straight with a car on it, (2, 1) a junction, (0, 0) and (2, 2)
    // dead ends; (4, 1) is straight but beyond the 6 x 6 tiles around (0, 0).
    roads({
        "#....",
        "#####",
        "..#..",
    });
    grund_t* taken = world.lookup_kartenboden(1, 1);
    private_car_t* standing = new private_car_t(taken);
    ASSERT_TRUE(taken->obj_add(standing));

    stadt_t city(koord(3, 3), "Traffic");
    month_with_cars(city);
    setjorrand(seed_drawing_two(), 0xFFFFFFFFu);
    city.new_month(false);

    EXPECT_EQ(city.get_city_history_month()[HIST_CITYCARS], 1) << "one tile took a car";
    EXPECT_EQ(city.get_city_history_year()[HIST_CITYCARS], 1);
    private_car_t* placed = world.lookup_kartenboden(0, 1)->find<private_car_t>();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->get_pos(), world.lookup_kartenboden(0, 1)->get_pos());
    ASSERT_EQ(world.get_sync_list().get_count(), 1u);
    EXPECT_EQ(world.get_sync_list()[0], static_cast<sync_steppable*>(placed)) << "the placed car drives";
    for (koord k : {koord(0, 0), koord(2, 1), koord(2, 2), koord(3, 1), koord(4, 1)}) {
        EXPECT_EQ(world.lookup_kartenboden(k)->find<private_car_t>(), nullptr) << k.x << "," << k.y;
    }
    EXPECT_EQ(taken->find<private_car_t>(), standing);
    EXPECT_EQ(taken->get_top(), 2u) << "the road and the car that stood there";
}

TEST_F(city_cars_test, a_city_without_a_two_way_road_keeps_no_cars) {
    roads({"#.#", "..."});
    stadt_t city(koord(3, 3), "Traffic");
    month_with_cars(city);
    setjorrand(seed_drawing_two(), 0xFFFFFFFFu);
    city.new_month(false);
    EXPECT_EQ(city.get_city_history_month()[HIST_CITYCARS], 0);
    EXPECT_EQ(city.get_city_history_year()[HIST_CITYCARS], 0);
    EXPECT_EQ(world.get_sync_list().get_count(), 0u);
}

} // namespace
