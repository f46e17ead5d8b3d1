// Aircraft routes: taxi path, takeoff run, straight flight, holding pattern, landing run and
// the taxi path to the stand, with their route indices; and the runway reservation.
#include <gtest/gtest.h>

#include "air_kit.h"
#include "utils/log_capture.h"

namespace {

class air_route : public air_world {
protected:
    // The route of a fresh aircraft standing at from towards to; false when none was found.
    bool route_for(koord3d from, koord3d to, convoihandle_t& c) {
        c = plane(from, {to});
        return air(c)->calc_route(from, to, 240, c->access_route());
    }
    koord3d point(convoihandle_t c, uint32 i) const { return c->get_route()->at((uint16)i); }
    static std::string xy(koord3d k) { return std::to_string(k.x) + "," + std::to_string(k.y); }
};

TEST_F(air_route, a_flight_between_two_airports_has_every_stretch_in_order) {
    draw_standard();
    convoihandle_t c;
    ASSERT_TRUE(route_for(at(8, 9), at(32, 39), c));
    const air_vehicle_t* v = air(c);
    const route_t* r = c->get_route();
    // Taxi path from the stand to the west runway end.
    EXPECT_EQ(xy(point(c, 0)), "8,9");
    EXPECT_EQ(xy(point(c, v->takeoff)), "6,6");
    EXPECT_EQ(v->search_start, at(6, 6));
    EXPECT_EQ(v->search_end, at(38, 36));
    // The run goes east over the whole runway and three tiles beyond; B lies east: no turn.
    for (int i = 1; i <= 11; i++) EXPECT_EQ(xy(point(c, v->takeoff + i)), std::to_string(6 + i) + ",6") << i;
    // The approach begins three tiles west of B's runway, the pattern returns there.
    EXPECT_EQ(xy(point(c, v->touchdown - 19)), "27,36");
    EXPECT_EQ(xy(point(c, v->touchdown - 3)), "27,36");
    EXPECT_EQ(xy(point(c, v->touchdown)), "30,36");
    EXPECT_EQ(xy(point(c, v->search_for_stop)), "38,36");
    EXPECT_EQ(r->back(), at(32, 39));
    // Every step of the route moves one tile.
    for (uint32 i = 1; i < r->get_count(); i++) {
        const koord d = point(c, i).get_2d() - point(c, i - 1).get_2d();
        EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1) << i;
    }
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::taxiing);
    EXPECT_EQ(v->target_height, 0);
}

TEST_F(air_route, the_holding_pattern_follows_the_circle_by_runway_direction) {
    draw_standard();
    convoihandle_t c;
    ASSERT_TRUE(route_for(at(8, 9), at(32, 39), c));
    const air_vehicle_t* v = air(c);
    // B's landing end points west: the circle starts at its fifth step.
    koord k = point(c, v->touchdown - 19).get_2d();
    for (int n = 0; n < 16; n++) {
        k += air_vehicle_t::circle_koord[(4 + n) % 16];
        EXPECT_EQ(point(c, v->touchdown - 18 + n).get_2d(), k) << n;
    }
}

TEST_F(air_route, taking_off_away_from_the_destination_turns_towards_it) {
    draw_standard();
    convoihandle_t c;
    ASSERT_TRUE(route_for(at(32, 39), at(8, 9), c));
    const air_vehicle_t* v = air(c);
    EXPECT_EQ(xy(point(c, v->takeoff)), "30,36");
    EXPECT_EQ(xy(point(c, v->takeoff + 11)), "41,36");
    // A lies north: one and two tiles to the north of the run's end.
    EXPECT_EQ(xy(point(c, v->takeoff + 12)), "41,35");
    EXPECT_EQ(xy(point(c, v->takeoff + 13)), "41,34");
}

TEST_F(air_route, short_routes_without_a_flight) {
    draw_standard();
    convoihandle_t c;
    // The other stand of the same airport: taxiing only.
    ASSERT_TRUE(route_for(at(8, 9), at(10, 9), c));
    EXPECT_EQ(air(c)->takeoff, air_vehicle_t::NOT_USED);
    EXPECT_EQ(air(c)->touchdown, air_vehicle_t::NOT_USED);
    EXPECT_EQ(c->get_route()->back(), at(10, 9));
    EXPECT_EQ(c->get_route()->get_count(), 5u);
}

TEST_F(air_route, a_run_from_a_runway_end_starts_there) {
    draw_standard();
    convoihandle_t c;
    ASSERT_TRUE(route_for(at(6, 6), at(32, 39), c));
    const air_vehicle_t* v = air(c);
    EXPECT_EQ(v->takeoff, 0u);
    EXPECT_EQ(point(c, 0), at(6, 6));
    EXPECT_EQ(xy(point(c, 1)), "7,6");
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::taxiing);
    EXPECT_EQ(v->flying_height, 0);
}

TEST_F(air_route, a_point_in_the_air_gets_no_pattern_and_no_landing) {
    draw_standard();
    convoihandle_t c;
    ASSERT_TRUE(route_for(at(8, 9), at(24, 12), c));
    const air_vehicle_t* v = air(c);
    EXPECT_EQ(v->touchdown, air_vehicle_t::NOT_USED);
    EXPECT_EQ(v->search_for_stop, air_vehicle_t::NOT_USED);
    EXPECT_EQ(c->get_route()->back(), at(24, 12));
    EXPECT_EQ(v->search_end, at(24, 12));
}

TEST_F(air_route, a_flying_aircraft_starts_its_route_in_the_air) {
    draw_standard();
    convoihandle_t c = plane(at(20, 20), {at(32, 39)});
    air_vehicle_t* v = air(c);
    ASSERT_TRUE(v->calc_route(at(20, 20), at(32, 39), 240, c->access_route()));
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::flying);
    EXPECT_EQ(v->takeoff, 0u);
    EXPECT_EQ(v->flying_height, 3 * 16);
    EXPECT_EQ(v->target_height, 3 * 16);
    EXPECT_EQ(c->get_route()->front(), at(20, 20));
}

TEST_F(air_route, no_route_to_an_airport_too_close_to_the_edge_or_a_way_without_runway) {
    std::vector<std::string> rows(16, std::string(24, '.'));
    put_airport(rows, 10, 1, 'A');
    put_airport(rows, 10, 11, 'B');
    rows[8].replace(2, 2, "tt");
    draw_air(rows);
    convoihandle_t c;
    {
        log_capture_t log(1);
        EXPECT_FALSE(route_for(at(12, 14), at(12, 4), c));
        EXPECT_NE(log.text().find("airport too close to the edge! (Cannot go to"), std::string::npos);
    }
    EXPECT_TRUE(c->get_route()->empty());
    EXPECT_EQ(air(c)->touchdown, air_vehicle_t::NOT_USED);
    // A taxiway without runway is no destination, nor the air above it.
    EXPECT_FALSE(route_for(at(12, 14), at(2, 8), c));
}

TEST_F(air_route, runway_reservation_walks_the_takeoff_run_and_announces_the_landing) {
    draw_standard();
    convoihandle_t c;
    ASSERT_TRUE(route_for(at(8, 9), at(32, 39), c));
    c->set_state(convoi_t::DRIVING);
    const air_vehicle_t* v = air(c);
    ASSERT_TRUE(v->block_reserver(v->takeoff, v->takeoff + 100, true));
    for (sint16 x = 6; x <= 14; x++) {
        EXPECT_EQ(air_at(x, 6)->get_reserved_convoi(), c) << x;
        EXPECT_EQ(air_at(x, 6)->get_reservation_count(), 1u) << x;
    }
    // The landing runway lists the convoy without holding its track.
    for (sint16 x = 30; x <= 38; x++) {
        EXPECT_FALSE(air_at(x, 36)->is_reserved()) << x;
        EXPECT_EQ(air_at(x, 36)->get_reservation_count(), 1u) << x;
    }
    // A waiting convoy makes the runway dearer for route searches: 2 + 9 per convoy.
    air_vehicle_t probe(at(30, 36), desc({.wt = air_wt}), owner, nullptr);
    EXPECT_EQ(probe.get_cost(ground(30, 36), air_at(30, 36), 100, ribi_t::east), 11);

    // A second aircraft fails on the held runway and leaves nothing behind but its listing.
    convoihandle_t d;
    ASSERT_TRUE(route_for(at(10, 9), at(32, 39), d));
    d->set_state(convoi_t::DRIVING);
    EXPECT_FALSE(air(d)->block_reserver(air(d)->takeoff, air(d)->takeoff + 100, true));
    EXPECT_EQ(air_at(6, 6)->get_reserved_convoi(), c);
    EXPECT_EQ(air_at(6, 6)->get_reservation_count(), 2u);
    EXPECT_EQ(probe.get_cost(ground(6, 6), air_at(6, 6), 100, ribi_t::east), 20);

    ASSERT_TRUE(v->block_reserver(v->takeoff, v->takeoff + 100, false));
    for (sint16 x = 6; x <= 14; x++) EXPECT_FALSE(air_at(x, 6)->is_reserved()) << x;
}

TEST_F(air_route, a_failed_reservation_rolls_back_what_it_took) {
    draw_standard();
    convoihandle_t c, other;
    ASSERT_TRUE(route_for(at(8, 9), at(32, 39), c));
    ASSERT_TRUE(route_for(at(10, 9), at(32, 39), other));
    // Another convoy holds the middle of the runway.
    air_at(10, 6)->reserve(other, ribi_t::none);
    EXPECT_FALSE(air(c)->block_reserver(air(c)->takeoff, air(c)->takeoff + 100, true));
    for (sint16 x = 6; x <= 9; x++) {
        EXPECT_FALSE(air_at(x, 6)->is_reserved()) << x;
        EXPECT_EQ(air_at(x, 6)->get_reservation_count(), 0u) << x;
    }
    EXPECT_EQ(air_at(10, 6)->get_reservation_count(), 1u) << "the failing tile keeps the listing";
}

} // namespace
