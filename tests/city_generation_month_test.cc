// A month of passenger and mail generation as the world's step drives it: a town of 1, 10 or
// 100 houses runs as many generation steps as its building count gives, and its month row books
// exactly what those steps send.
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
};

TEST_F(city_generation_month_test, a_month_runs_the_steps_the_building_count_gives_and_books_what_they_send) {
    // Houses of level 2: a passenger step sends (2 + 6) >> 2 = 2, a mail step (2 + 8) >> 3 = 1.
    const sint64 per_passenger_step = (house->get_level() + 6) >> 2;
    const sint64 per_mail_step = (house->get_mail_level() + 8) >> 3;
    ASSERT_EQ(per_passenger_step, 2);
    ASSERT_EQ(per_mail_step, 1);
    for (const int houses : {1, 10, 100}) {
        SCOPED_TRACE(std::to_string(houses) + " houses");
        // A fresh map of 12 x 12 and the town alone in it, its houses row by row.
        while (!world.get_cities().empty()) world.remove_city(world.get_cities()[0]);
        layout({"............", "............", "............", "............", "............",
                "............", "............", "............", "............", "............",
                "............", "............"});
        auto* town = new stadt_t(koord(6, 6), "Town");
        for (int i = 0; i < houses; i++) {
            town->add_gebaeude_to_stadt(
                place_building(ground((sint16)(1 + i % 10), (sint16)(1 + i / 10)), house));
        }
        world.add_city(town);
        ASSERT_EQ(town->get_buildings().get_count(), (uint32)houses);

        // One month of world steps of a quarter second each, as the game's normal speed runs.
        const uint32 month = world.ticks_per_world_month();
        world.step();
        const uint32 start = world.get_ticks();
        for (uint32 t = 250; t < month; t += 250) {
            world.set_ticks(start + t);
            world.step();
        }
        // 2^21 / (houses x passenger_factor + 1) ms between steps.
        const sint64 interval = 0x200000 / (houses * 16 + 1);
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

} // namespace
