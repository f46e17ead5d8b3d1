// Ships: the grounds they enter, their entry test at canal crossings and on crowded grounds,
// friction, traffic booked on canals, and a ship crossing the lake that waits at the closed
// crossing of the canal with a road.
#include <gtest/gtest.h>

#include "air_kit.h"

namespace {

class ship_test : public air_world {
protected:
    // A road vehicle standing on the crossing at x, y as far as its logic knows.
    void car_on_crossing(sint16 x, sint16 y, const vehicle_base_t* car) {
        static_cast<crossing_t*>(ground(x, y)->suche_obj(obj_t::crossing))->get_logic()->add_to_crossing(car);
    }
    void car_off_crossing(sint16 x, sint16 y, const vehicle_base_t* car) {
        static_cast<crossing_t*>(ground(x, y)->suche_obj(obj_t::crossing))
            ->get_logic()
            ->release_crossing(car);
    }
};

TEST_F(ship_test, ships_sail_on_water_and_on_canals_with_a_speed) {
    draw_air({"~k.#k"});
    ground(4, 0)->get_weg(water_wt)->set_max_speed(0);
    water_vehicle_t boat(at(0, 0), desc({.wt = water_wt}), owner, nullptr);
    const bool expected[] = {true, true, false, false, false};
    for (sint16 x = 0; x < 5; x++) EXPECT_EQ(boat.check_next_tile(ground(x, 0)), expected[x]) << x;
}

TEST_F(ship_test, the_entry_test_waits_only_for_a_closed_crossing_and_full_grounds) {
    draw_air({"~kxkk"});
    ASSERT_NE(ground(2, 0)->suche_obj(obj_t::crossing), nullptr);
    water_vehicle_t boat(at(1, 0), desc({.wt = water_wt}), owner, nullptr);
    boat.set_flag(obj_t::not_on_map);
    boat.set_leading(true);
    sint32 restart = 5;
    EXPECT_TRUE(boat.can_enter_tile(ground(2, 0), restart, 0)) << "an open crossing closes for the ship";
    EXPECT_EQ(restart, -1);
    car_off_crossing(2, 0, &boat);

    // A car on the crossing keeps it open for the road: the ship stops.
    free_vehicle_t car(at(2, 0), desc({.wt = road_wt}), owner);
    car.set_flag(obj_t::not_on_map);
    car_on_crossing(2, 0, &car);
    EXPECT_FALSE(boat.can_enter_tile(ground(2, 0), restart, 0));
    EXPECT_EQ(restart, 0);
    boat.set_leading(false);
    EXPECT_TRUE(boat.can_enter_tile(ground(2, 0), restart, 0)) << "only the leading ship checks";
    boat.set_leading(true);
    car_off_crossing(2, 0, &car);
    EXPECT_TRUE(boat.can_enter_tile(ground(2, 0), restart, 0));

    // Other ships are no obstacle; a ground of 252 objects is.
    std::vector<std::unique_ptr<water_vehicle_t>> others;
    grund_t* gr = ground(3, 0);
    while (gr->get_top() < 251) {
        others.push_back(std::make_unique<water_vehicle_t>(at(3, 0), desc({.wt = water_wt}), owner, nullptr));
        ASSERT_TRUE(gr->obj_add(others.back().get()));
    }
    EXPECT_TRUE(boat.can_enter_tile(gr, restart, 0)) << "251 objects";
    others.push_back(std::make_unique<water_vehicle_t>(at(3, 0), desc({.wt = water_wt}), owner, nullptr));
    ASSERT_TRUE(gr->obj_add(others.back().get()));
    EXPECT_FALSE(boat.can_enter_tile(gr, restart, 0)) << "252 objects";
    for (auto& o : others) gr->obj_remove(o.get());
}

TEST_F(ship_test, friction_straight_turning_and_on_slopes) {
    draw_air({"~~"});
    water_vehicle_t boat(at(0, 0), desc({.wt = water_wt}), owner, nullptr);
    boden_t slope(koord3d(0, 0, 0), slope_t::north);
    struct {
        const grund_t* gr;
        ribi_t::ribi previous;
        sint16 friction;
    } const cases[] = {{ground(0, 0), ribi_t::east, 1},
                       {ground(0, 0), ribi_t::north, 2},
                       {&slope, ribi_t::east, 16},
                       {&slope, ribi_t::south, 32}};
    for (const auto& c : cases) {
        boat.direction = ribi_t::east;
        boat.previous_direction = c.previous;
        boat.calc_friction(c.gr);
        EXPECT_EQ(boat.current_friction, c.friction) << (int)c.previous;
    }
}

TEST_F(ship_test, canals_count_cargo_and_leading_ships) {
    draw_air({"~kk"});
    water_vehicle_t lead(at(1, 0), desc({.wt = water_wt}), owner, nullptr);
    water_vehicle_t barge(at(1, 0), desc({.wt = water_wt}), owner, nullptr);
    lead.set_leading(true);
    lead.total_freight = 7;
    barge.total_freight = 5;
    lead.enter_tile(ground(1, 0));
    barge.enter_tile(ground(1, 0));
    const weg_t* canal_way = ground(1, 0)->get_weg(water_wt);
    EXPECT_EQ(canal_way->get_statistics(0, weg_t::WAY_STAT_GOODS), 12);
    EXPECT_EQ(canal_way->get_statistics(0, weg_t::WAY_STAT_CONVOIS), 1);
    lead.enter_tile(ground(0, 0)); // open water books nothing and holds no way
    lead.leave_tile();
    barge.leave_tile();
}

TEST_F(ship_test, a_ship_crosses_the_lake_and_waits_at_the_closed_crossing) {
    draw_standard();
    convoihandle_t boat = ship(at(4, 19), {at(44, 24), at(4, 19)});
    free_vehicle_t car(at(30, 24), desc({.wt = road_wt}), owner);
    car.set_flag(obj_t::not_on_map);
    car_on_crossing(30, 24, &car);
    int frames = 0;
    while (frames < 20000 && !(boat->get_pos() == at(29, 24) && boat->get_akt_speed() == 0 && frames > 10)) {
        frame();
        frames++;
    }
    ASSERT_EQ(boat->get_pos(), at(29, 24)) << "stopped before the crossing";
    EXPECT_TRUE(boat->is_waiting());
    for (int i = 0; i < 50; i++) frame();
    EXPECT_EQ(boat->get_pos(), at(29, 24)) << "still waiting";
    // The car leaves: the ship goes on to the canal's end.
    car_off_crossing(30, 24, &car);
    for (int i = 0; i < 20000 && boat->get_pos() != at(44, 24); i++) frame();
    EXPECT_EQ(boat->get_pos(), at(44, 24));
}

} // namespace
