// Road vehicles: route cost, the choice of a free position in a crowded stop, road
// reservations on entering and leaving tiles and the stop positions kept through a savegame.
#include <gtest/gtest.h>

#include "../road_convoy_kit.h"
#include "dataobj/loadsave.h"

namespace {

class road_vehicle_test : public road_convoy_world {
protected:
    road_vehicle_t* front(convoihandle_t c) { return static_cast<road_vehicle_t*>(c->front()); }
    // The route along row 0 from x0 to x1.
    void set_route(convoihandle_t c, sint16 x0, sint16 x1) {
        route_t* r = c->access_route();
        r->clear();
        for (sint16 x = x0; x <= x1; x++) r->append(at(x, 0));
    }
};

TEST_F(road_vehicle_test, route_cost) {
    draw({"55#"});
    convoihandle_t c = road_convoy(at(0, 0));
    road_vehicle_t* v = front(c);
    weg_t* slow = ground(0, 0)->get_weg(road_wt);
    weg_t* busy = ground(1, 0)->get_weg(road_wt);
    // 2 << (20 - 16) convoys last month is still quiet; one more is busy.
    for (int i = 0; i < 33; i++) busy->book(1, weg_t::WAY_STAT_CONVOIS);
    busy->new_month();
    struct row_t {
        const char* what;
        const weg_t* way;
        sint32 kmh;
        int cost;
    } rows[] = {
        {"50 km/h road, 100 km/h convoy", slow, 100, 3},
        {"at the road's speed", slow, 50, 1},
        {"busy road adds one", busy, 50, 2},
        {"no road", nullptr, 50, 65535},
    };
    for (const row_t& r : rows)
        EXPECT_EQ(v->get_cost(ground(0, 0), r.way, r.kmh, ribi_t::east), r.cost) << r.what;
}

TEST_F(road_vehicle_test, a_waiting_bus_chooses_the_farthest_free_tile_of_a_crowded_stop) {
    draw({"#####AAA#"});
    halthandle_t a = stops['A'];
    convoihandle_t other = road_convoy(at(0, 0));
    convoihandle_t bus = road_convoy(at(0, 0));
    set_route(bus, 0, 5);
    ASSERT_TRUE(a->reserve_position(ground(5, 0), other));
    sint32 restart = 99;

    bus->set_state(convoi_t::DRIVING);
    EXPECT_FALSE(front(bus)->choose_route(restart, ribi_t::east, 2)) << "only a waiting bus searches";
    EXPECT_EQ(restart, -1);
    EXPECT_FALSE(front(bus)->get_target_halt().is_bound());

    bus->set_state(convoi_t::WAITING_FOR_CLEARANCE);
    ASSERT_TRUE(front(bus)->choose_route(restart, ribi_t::east, 2));
    EXPECT_EQ(bus->get_route()->back(), at(7, 0)) << "the farthest free tile";
    EXPECT_EQ(bus->get_route()->at(2), at(2, 0)) << "kept up to the sign";
    EXPECT_EQ(front(bus)->get_target_halt(), a);
    EXPECT_EQ(a->get_empty_lane(ground(7, 0), bus), 1) << "held for the bus";

    // A third bus finds nothing once every tile is held.
    ASSERT_TRUE(a->reserve_position(ground(6, 0), other) || a->reserve_position(ground(6, 0), bus));
    convoihandle_t late = road_convoy(at(0, 0));
    set_route(late, 0, 5);
    late->set_state(convoi_t::WAITING_FOR_CLEARANCE);
    restart = 99;
    EXPECT_FALSE(front(late)->choose_route(restart, ribi_t::east, 2));
    EXPECT_EQ(restart, 0);

    // A free end tile is reserved as it is.
    convoihandle_t lucky = road_convoy(at(0, 0));
    a->unreserve_position(ground(6, 0), other);
    set_route(lucky, 0, 6);
    EXPECT_TRUE(front(lucky)->choose_route(restart, ribi_t::east, 2));
    EXPECT_EQ(a->get_empty_lane(ground(6, 0), lucky), 1);
    EXPECT_EQ(lucky->get_route()->back(), at(6, 0));

    // A new route search gives the positions back.
    road_vehicle_t* v = front(lucky);
    v->previous_direction = ribi_t::east;
    route_t scratch;
    v->calc_route(at(0, 0), at(3, 0), 100, &scratch);
    EXPECT_FALSE(v->get_target_halt().is_bound());
    EXPECT_EQ(a->get_empty_lane(ground(6, 0), lucky), 1) << "free again for anyone";
    EXPECT_EQ(a->get_empty_lane(ground(6, 0), other), 1);
}

TEST_F(road_vehicle_test, entering_reserving_and_leaving_road_tiles) {
    // A side road joins row 1 at the one-way junction (2, 1), whose lanes are reserved.
    draw({"..#..", "#####"});
    road_at(2, 1)->set_overtaking_mode(oneway_mode);
    convoihandle_t bus = road_convoy(at(0, 1));
    convoihandle_t car = road_convoy(at(0, 1));
    for (convoihandle_t c : {bus, car}) {
        route_t* r = c->access_route();
        for (sint16 x = 0; x <= 4; x++) r->append(at(x, 1));
    }
    road_vehicle_t* v = front(bus);
    v->set_pos(at(1, 1));
    v->route_index = 2;
    v->pos_next = at(2, 1);
    v->direction = ribi_t::east;
    bus->set_state(convoi_t::DRIVING);
    front(car)->set_pos(at(1, 1));
    front(car)->route_index = 2;
    sint32 restart = 99;

    // Another vehicle holding the junction refuses it; the holder itself may go.
    ASSERT_TRUE(front(car)->reserve_tile(ground(2, 1)));
    EXPECT_FALSE(v->can_enter_tile(ground(2, 1), restart, 0));
    EXPECT_EQ(restart, 0) << "follows at three quarters of its speed";
    EXPECT_TRUE(v->get_reserving_tiles().empty()) << "a refused convoy holds nothing";
    front(car)->unreserve_all_tiles();
    EXPECT_TRUE(front(car)->get_reserving_tiles().empty());
    EXPECT_TRUE(v->can_enter_tile(ground(2, 1), restart, 0));
    EXPECT_EQ(v->get_reserving_tiles().get_count(), 1u);
    EXPECT_TRUE(v->can_enter_tile(ground(2, 1), restart, 0)) << "asking again keeps one entry";
    EXPECT_EQ(v->get_reserving_tiles().get_count(), 1u);
    v->unreserve_all_tiles();

    // A plain road tile is entered without a reservation.
    v->set_pos(at(0, 1));
    v->route_index = 1;
    v->pos_next = at(1, 1);
    EXPECT_TRUE(v->can_enter_tile(ground(1, 1), restart, 0));
    EXPECT_TRUE(v->get_reserving_tiles().empty());

    // Entering books the traffic; leaving gives the reservation back.
    ASSERT_TRUE(v->reserve_tile(ground(2, 1)));
    v->set_pos(at(2, 1));
    v->clear_flag(obj_t::not_on_map);
    v->enter_tile(ground(2, 1));
    EXPECT_EQ(road_at(2, 1)->get_statistics(0, weg_t::WAY_STAT_CONVOIS), 1);
    EXPECT_EQ(v->get_pos_prev(), at(2, 1));
    v->leave_tile();
    v->set_flag(obj_t::not_on_map);
    EXPECT_TRUE(v->get_reserving_tiles().empty());
    for (int q = 0; q < 4; q++) EXPECT_EQ(road_at(2, 1)->get_reserved_by(q), nullptr);
}

TEST_F(road_vehicle_test, stop_positions_come_back_with_a_loaded_convoy) {
    draw({"####AA#"});
    halthandle_t a = stops['A'];
    convoihandle_t bus = road_convoy(at(0, 0));
    set_route(bus, 0, 5);
    bus->set_state(convoi_t::WAITING_FOR_CLEARANCE);
    sint32 restart = 0;
    road_vehicle_t* v = front(bus);
    ASSERT_TRUE(v->choose_route(restart, ribi_t::east, 2));
    ASSERT_TRUE(v->has_target_halt());

    const std::string path = ::testing::TempDir() + "jor_road_vehicle_" + std::to_string(getpid()) + ".sve";
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
        v->rdwr_from_convoi(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    // The old convoy lets go of the stop; a convoy built from the record takes it again.
    bus->remove_vehikel_bei(0);
    v->set_convoi(nullptr);
    delete v;
    EXPECT_EQ(a->get_empty_lane(ground(5, 0), bus), 1);
    EXPECT_EQ(a->get_tiles().back().reservation[0], convoihandle_t());
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(path.c_str()));
    road_vehicle_t* loaded = new road_vehicle_t(&f, true, true);
    f.close();
    remove(path.c_str());
    loaded->set_flag(obj_t::not_on_map);
    EXPECT_TRUE(loaded->had_target_halt_reservation());
    // As the convoy completes itself after loading: the row first, then the binding.
    loaded->set_leading(true);
    bus->add_vehicle(loaded);
    loaded->set_convoi(bus.get_rep());
    EXPECT_EQ(loaded->get_target_halt(), a);
    EXPECT_EQ(a->get_tiles().back().reservation[0], bus) << "the route's last tile is held again";
    EXPECT_FALSE(loaded->had_target_halt_reservation()) << "the marker is used once";
}

} // namespace
