// A month of passenger and mail generation as the world's step drives it: a town of 1, 10 or
// 100 houses runs as many generation steps as its building count gives, at the built-in passenger
// factor and at the program's configured one, and its month row books exactly what those steps
// send; a village whose trips are all served grows by the citizens the growth rate gives.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "jorcity.h"
#include "stops_kit.h"
#include "dataobj/settings.h"

namespace {

class city_generation_month_test : public stops_test {
protected:
    void SetUp() override {
        stops_test::SetUp();
        settings_t& s = world.get_settings();
        s.set_passenger_factor(16);
        s.set_passenger_multiplier(40);
        s.set_mail_multiplier(20);
        s.set_goods_multiplier(20);
        s.set_growthfactor_small(400);
        s.set_random_pedestrians(false);
        s.set_tourist_percentage(0);
        s.set_factory_worker_percentage(0);
        world.set_ticks_per_world_month_shift(20);
        world.set_step_mode(karte_t::NORMAL);
        building_def_t d;
        d.name = "House";
        d.type = building_desc_t::city_res;
        d.level = 2;
        house = add_building(d);
    }
    void TearDown() override {
        while (!world.get_cities().empty()) world.remove_city(world.get_cities()[0]);
        stops_test::TearDown();
    }
    const building_desc_t* house = nullptr;

    // A fresh map of 12 x 12 with a town of the given houses alone in it, row by row from (1, 1).
    stadt_t* found_town(int houses, std::initializer_list<const char*> rows) {
        while (!world.get_cities().empty()) world.remove_city(world.get_cities()[0]);
        layout(rows);
        auto* town = new stadt_t(koord(6, 6), "Town");
        for (int i = 0; i < houses; i++) {
            town->add_gebaeude_to_stadt(
                place_building(ground((sint16)(1 + i % 10), (sint16)(1 + i / 10)), house));
        }
        world.add_city(town);
        return town;
    }
    // One month of world steps of a quarter second each, as the game's normal speed runs.
    void run_month() {
        const uint32 month = world.ticks_per_world_month();
        world.step();
        const uint32 start = world.get_ticks();
        for (uint32 t = 250; t < month; t += 250) {
            world.set_ticks(start + t);
            world.step();
        }
    }
};

TEST_F(city_generation_month_test, a_month_runs_the_steps_the_building_count_gives_and_books_what_they_send) {
    // Houses of level 2: a passenger step sends (2 + 6) >> 2 = 2, a mail step (2 + 8) >> 3 = 1.
    const sint64 per_passenger_step = (house->get_level() + 6) >> 2;
    const sint64 per_mail_step = (house->get_mail_level() + 8) >> 3;
    ASSERT_EQ(per_passenger_step, 2);
    ASSERT_EQ(per_mail_step, 1);
    const std::initializer_list<const char*> empty_map = {
        "............", "............", "............", "............", "............", "............",
        "............", "............", "............", "............", "............", "............"};
    // The built-in factor and the program's configured one (twice as many steps).
    for (const sint32 factor : {16, 32}) {
        world.get_settings().set_passenger_factor(factor);
        for (const int houses : {1, 10, 100}) {
            SCOPED_TRACE(std::to_string(houses) + " houses, passenger factor " + std::to_string(factor));
            stadt_t* town = found_town(houses, empty_map);
            ASSERT_EQ(town->get_buildings().get_count(), (uint32)houses);
            run_month();
            // 2^21 / (houses x passenger_factor + 1) ms between steps.
            const uint32 month = world.ticks_per_world_month();
            const sint64 interval = 0x200000 / (houses * factor + 1);
            const sint64 expected_steps = (sint64)(month - 250) / interval;
            const sint64* row = town->get_city_history_month();
            const sint64 passengers = row[HIST_PAS_GENERATED], mail = row[HIST_MAIL_GENERATED];
            EXPECT_EQ(passengers % per_passenger_step, 0);
            const sint64 steps = passengers / per_passenger_step + mail / per_mail_step;
            EXPECT_GE(steps, expected_steps - 1) << passengers << " passengers, " << mail << " mail";
            EXPECT_LE(steps, expected_steps + 1) << passengers << " passengers, " << mail << " mail";
            // One step in four sends mail, at random: a quarter within generous bounds.
            if (houses >= 10) {
                EXPECT_GT(mail * 8, steps) << mail << " mail steps of " << steps;
                EXPECT_LT(mail * 8, steps * 3) << mail << " mail steps of " << steps;
            }
            // Without a stop every trip stays unrouted: nothing carried, nothing walked.
            EXPECT_EQ(row[HIST_PAS_TRANSPORTED] + row[HIST_PAS_WALKED], 0);
        }
    }
}

TEST_F(city_generation_month_test, a_village_grows_by_its_served_share_as_the_growth_rate_gives) {
    world.get_settings().set_passenger_factor(32);
    // A stop in the middle whose reach covers every house: each trip of the lone town ends in
    // reach of its own start stop and walks, so passengers and mail are served in full.
    world.get_settings().set_station_coverage(6);
    const int houses = 20;
    struct case_t {
        bool served;
        sint32 citizens;
        const char* stop_row;
    };
    // Served in full: g = 64 x (40 + 20 + 20), g / 400 = 12 citizens x 2^26 per growth interval
    // at a month of 2^20 ms, 49 intervals in the month: 9.19 citizens. Unserved: none.
    for (const case_t c : {case_t{true, 9, "......A....."}, case_t{false, 0, "............"}}) {
        SCOPED_TRACE(c.served ? "served" : "unserved");
        stadt_t* town = found_town(houses, {"............", "............", "............", c.stop_row,
                                            "............", "............", "............", "............",
                                            "............", "............", "............", "............"});
        const sint32 bev = town->get_bev();
        run_month();
        const sint64* row = town->get_city_history_month();
        ASSERT_GT(row[HIST_PAS_GENERATED], 0);
        if (c.served) {
            EXPECT_EQ(row[HIST_PAS_WALKED], row[HIST_PAS_GENERATED]);
            EXPECT_EQ(row[HIST_MAIL_WALKED], row[HIST_MAIL_GENERATED]);
        }
        EXPECT_EQ(town->get_bev() - bev, c.citizens);
    }
}

} // namespace
