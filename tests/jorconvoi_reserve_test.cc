// Convoy route reservation: the reservation index, tiles reserved off the route, rebuilding and
// releasing reservations, and the points where trains request level crossings.
#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/crossing_reader.h"
#include "obj/crossing.h"
#include "vehicle/rail_vehicle.h"

namespace {

// Tests which rail tiles a convoy holds, when it takes and releases them, and where on its route
// it asks for level crossings. Two records of a reservation matter: the tile knows the convoy that
// holds it, and the convoy keeps a route index and a list of extra tiles, so the tests set up and
// check both sides. Routes are mostly written by hand, so that a route index can be read as an x
// coordinate. Crossing tests register a descriptor first, then lay track and road on one square,
// and then look up the crossing that results.
class convoy_reserve_test : public convoy_world {
protected:
    // The order matters: crossings on the map use the descriptor and the registry points to it, so
    // the world and the registry are cleared before the tree is freed.
    void TearDown() override {
        clear_world();
        crossing_logic_t::clear_descs();
        if (level_crossing) infra_test::free_tree(level_crossing);
        level_crossing = nullptr;
        convoy_world::TearDown();
    }
    // Two rows of 30 rail tiles.
    convoihandle_t train_on_rails() {
        draw({std::string(30, '='), std::string(30, '=')});
        convoihandle_t c = convoy(at(0, 0), {.wt = track_wt}, 1, {at(29, 0)});
        // The searched route is replaced by one along row 0, where route index and x are the same
        // number.
        route_t* r = c->access_route();
        r->clear();
        for (sint16 x = 0; x < 30; x++) r->append(at(x, 0));
        return c;
    }
    // The cast is not checked: use it on squares with track, since held follows the pointer
    // straight away.
    schiene_t* rail_at(sint16 x, sint16 y) {
        return static_cast<schiene_t*>(ground(x, y)->get_weg(track_wt));
    }
    bool held(sint16 x, sint16 y, convoihandle_t c) { return rail_at(x, y)->get_reserved_convoi() == c; }

    // Made by the crossing tests and freed in TearDown; it stays null in the others.
    crossing_desc_t* level_crossing = nullptr;
};

TEST_F(convoy_reserve_test, reservation_index_and_tiles_off_the_route) {
    convoihandle_t c = train_on_rails();
    // The invalid index is not stored as it is: it stands for the whole route, whose last index is
    // 29 for 30 tiles.
    c->set_next_reservation_index(convoi_t::INVALID_INDEX);
    EXPECT_EQ(c->get_next_reservation_index(), 29) << "the route's last index";
    c->set_next_reservation_index(7);
    EXPECT_EQ(c->get_next_reservation_index(), 7);

    // A off the route, B at index 12, C at index 14.
    const koord3d a = at(5, 1), b = at(12, 0), d = at(14, 0);
    for (koord3d k : {a, b, d, b}) {
        // Noting the tile in the convoy's list and reserving the rail are separate steps, and both
        // are needed. b comes twice in the loop to show that the list takes a tile once.
        c->reserve_pos(k);
        ASSERT_TRUE(world->lookup(k)->get_weg(track_wt) != nullptr);
        static_cast<schiene_t*>(world->lookup(k)->get_weg(track_wt))->reserve(c, ribi_t::east);
    }
    EXPECT_EQ(c->get_reserved_tiles().get_count(), 3u) << "each tile once";
    c->clear_reserved_tiles();
    // Clearing turns the list back into an index: 12 and 14 lie on the route, so the index rises
    // from 7 to 14 and they stay held. A has no route index that could stand for it, so it has to
    // be released.
    EXPECT_EQ(c->get_next_reservation_index(), 14);
    EXPECT_FALSE(held(5, 1, c)) << "A is released";
    EXPECT_TRUE(held(12, 0, c));
    EXPECT_TRUE(held(14, 0, c));
    EXPECT_TRUE(c->get_reserved_tiles().empty());

    c->request_longblock_signal_judge(nullptr, 9);
    EXPECT_TRUE(c->get_longblock_signal_request().valid);
    EXPECT_EQ(c->get_longblock_signal_request().next_block, 9);
    c->set_longblock_signal_judge_request_invalid();
    EXPECT_FALSE(c->get_longblock_signal_request().valid);
}

TEST_F(convoy_reserve_test, a_convoy_removed_on_a_level_crossing_releases_it) {
    draw({"......", "......"});
    pak_bytes_t b;
    // The values must come in the order the descriptor reader takes them for this version, with
    // the two way types first.
    b.version(2).u8(road_wt).u8(track_wt).u16(50).u16(160).u32(1).u32(1).s8(-1).u16(0).u16(65535);
    level_crossing = infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, b.take());
    infra_test::set_children(level_crossing, {infra_test::text("level")});
    // Registered before the ways are built, because laying the second way on a square looks for a
    // matching crossing.
    crossing_logic_t::register_desc(level_crossing);
    // Two crossing tiles in a row along the road.
    for (sint16 x = 1; x <= 2; x++) {
        weg_t* t = weg_t::alloc(track_wt);
        t->set_desc(rail);
        ground(x, 1)->neuen_weg_bauen(t, ribi_t::northsouth, nullptr);
        weg_t* r = weg_t::alloc(road_wt);
        r->set_desc(road);
        ground(x, 1)->neuen_weg_bauen(r, ribi_t::eastwest, nullptr);
    }
    crossing_t* cr = static_cast<crossing_t*>(ground(1, 1)->suche_obj(obj_t::crossing));
    ASSERT_NE(cr, nullptr);
    crossing_logic_t* logic = cr->get_logic();
    // Neighbouring crossing squares share one logic, so a length of 2 proves that the two were
    // joined.
    ASSERT_EQ(logic->get_crossing_length(), 2u);
    // A road vehicle on the first tile, heading on over the second.
    convoihandle_t c = convoy(at(1, 1), {}, 1, {});
    vehicle_t* v = c->front();
    v->clear_flag(obj_t::not_on_map);
    ground(1, 1)->obj_add(v);
    // The vehicle is entered by hand, without driving; its next position on the second square
    // makes it one that is still crossing when it is removed.
    v->pos_next = at(2, 1);
    logic->add_to_crossing(v);
    c->set_state(convoi_t::DRIVING);
    // The two counts are added so that the test need not know which of them stands for the road.
    ASSERT_EQ(logic->get_way1_count() + logic->get_way2_count(), 1u);
    // Destroying the convoy must take its vehicle out of the logic, or the crossing would go on
    // counting a vehicle that no longer exists.
    c->destroy();
    EXPECT_EQ(logic->get_way1_count() + logic->get_way2_count(), 0u);
}

TEST_F(convoy_reserve_test, a_tram_leaves_a_long_block_request_undecided) {
    draw({std::string(10, '=')});
    convoi_t* tram = new convoi_t(owner);
    made.push_back(tram->get_handle());
    // A rail vehicle whose type has the tram way type, standing on ordinary track.
    vehicle_t* car = new rail_vehicle_t(at(2, 0), desc({.wt = tram_wt}), owner, nullptr);
    car->set_flag(obj_t::not_on_map);
    tram->add_vehikel(car);
    tram->set_state(convoi_t::DRIVING);
    tram->request_longblock_signal_judge(nullptr, 5);
    tram->step();
    // The step must neither answer nor drop the request, and the tram must not change state over
    // it.
    EXPECT_TRUE(tram->get_longblock_signal_request().valid);
    EXPECT_EQ(tram->get_state(), convoi_t::DRIVING);
}

TEST_F(convoy_reserve_test, reserving_again_after_loading_depends_on_the_state) {
    convoihandle_t c = train_on_rails();
    c->set_next_reservation_index(20);
    // The front's route index is where reserving begins and the next reservation index, 20, is
    // where it ends. The end is exclusive: tiles 5 to 19 are taken and 20 is left free.
    c->front()->route_index = 5;
    c->set_state(convoi_t::LOADING);
    c->reserve_route();
    for (sint16 x = 0; x < 30; x++)
        EXPECT_FALSE(held(x, 0, c)) << "a loading train reserves nothing, x " << x;

    c->set_state(convoi_t::WAITING_FOR_CLEARANCE);
    c->reserve_route();
    for (sint16 x = 0; x < 30; x++) EXPECT_EQ(held(x, 0, c), x >= 5 && x < 20) << "x " << x;
    EXPECT_EQ(rail_at(7, 0)->get_reserved_convoi(), c);

    // Reserved tiles win over the route: only they are taken.
    convoihandle_t other = convoy(at(0, 1), {.wt = track_wt}, 1, {});
    // Only the convoy's list is filled here; reserve_route has to turn it into reservations on the
    // rails.
    other->reserve_pos(at(3, 1));
    other->reserve_pos(at(4, 1));
    other->set_state(convoi_t::DRIVING);
    other->reserve_route();
    EXPECT_TRUE(held(3, 1, other));
    EXPECT_TRUE(held(4, 1, other));
    EXPECT_FALSE(held(5, 1, other));
}

TEST_F(convoy_reserve_test, releasing_keeps_the_tile_under_the_train) {
    convoihandle_t c = train_on_rails();
    // The train stands at 0,0 (its last vehicle's route index is 1).
    for (sint16 x = 1; x < 10; x++) rail_at(x, 0)->reserve(c, ribi_t::eastwest);
    for (sint16 x : {0, 6}) {
        // The pair becomes 0,0, which is under the train, and 6,1, which is off the route. Both
        // are in the list, but the first must stay held, or another train could be let onto an
        // occupied tile.
        c->reserve_pos(at(x, x == 0 ? 0 : 1));
        rail_at(x, x == 0 ? 0 : 1)->reserve(c, ribi_t::eastwest);
    }
    c->unreserve_route();
    for (sint16 x = 1; x < 10; x++) EXPECT_FALSE(held(x, 0, c)) << "x " << x;
    EXPECT_TRUE(held(0, 0, c)) << "under the last vehicle";
    EXPECT_FALSE(held(6, 1, c));
    EXPECT_TRUE(c->get_reserved_tiles().empty());

    // A road convoy never releases track.
    convoihandle_t bus = convoy(at(0, 1), {}, 1, {});
    // The road convoy's route runs over 2,1, which the train holds, so a release that ignored the
    // way type would reach that tile.
    bus->access_route()->append(at(1, 1));
    bus->access_route()->append(at(2, 1));
    rail_at(2, 1)->reserve(c, ribi_t::eastwest);
    bus->unreserve_route();
    EXPECT_TRUE(held(2, 1, c));
}

TEST_F(convoy_reserve_test, crossing_request_points) {
    struct row_t {
        const char* what;
        sint32 road_kmh;
        uint16 index; // the crossing's route index
        // The lead is train speed × crossing length / road speed, in tiles. The first row gives
        // 100 × 2 / 50 = 4, hence 36 for a crossing at 40. A road of speed 0 cannot be divided by
        // and gets a lead of 1. With the crossing at 2 the lead of 4 would pass the start, so the
        // request stays at 1.
        convoi_t::crossing_request_t pair;
    } rows[] = {
        {"100 km/h train, 2-tile crossing, 50 km/h road", 50, 40, {36, 40}},
        {"road of speed 0", 0, 40, {39, 40}},
        {"near the route's start", 50, 2, {1, 2}},
        // 160 × 2 / 1 = 320 lead tiles saturate at 255 instead of wrapping to 64.
        {"very slow road saturates the lead", 1, 300, {45, 300}},
    };
    for (const row_t& r : rows) {
        draw({"......", "......", "......"});
        pak_bytes_t b;
        b.version(2).u8(road_wt).u8(track_wt).u16(50).u16(160).u32(1).u32(1).s8(-1).u16(0).u16(65535);
        // The descriptor is made in the first round and kept for the others; a new one each time
        // would overwrite the one pointer that TearDown frees.
        if (!level_crossing) {
            level_crossing =
                infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, b.take());
            infra_test::set_children(level_crossing, {infra_test::text("level")});
            crossing_logic_t::register_desc(level_crossing);
        }
        way_desc_t* fast_rail = rail;
        for (sint16 x = 1; x <= 2; x++) {
            weg_t* t = weg_t::alloc(track_wt);
            t->set_desc(fast_rail);
            t->set_max_speed(160);
            ground(x, 1)->neuen_weg_bauen(t, ribi_t::northsouth, nullptr);
            weg_t* s = weg_t::alloc(road_wt);
            s->set_desc(slow_road);
            ground(x, 1)->neuen_weg_bauen(s, ribi_t::eastwest, nullptr);
            // Set after building, so that the row's speed replaces whatever limit the way received
            // when it was laid.
            s->set_max_speed(r.road_kmh);
        }
        const crossing_t* cr = static_cast<const crossing_t*>(ground(1, 1)->suche_obj(obj_t::crossing));
        ASSERT_NE(cr, nullptr) << r.what;
        ASSERT_EQ(cr->get_logic()->get_crossing_length(), 2u) << r.what;

        convoihandle_t c = convoy(at(0, 0), {.wt = track_wt, .speed_kmh = 200}, 1, {});
        // Internal speed is km/h × 64 / 5: 1280 is 100 km/h, and the slow-road row uses 2048 for
        // 160 km/h.
        c->set_min_top_speed(r.road_kmh == 1 ? 160 * 64 / 5 : 1280);
        route_t* rt = c->access_route();
        rt->clear();
        // The crossing square appears once, at the row's index, and two more tiles follow it. The
        // filler 0,0 has no crossing, so exactly one pair is expected.
        for (uint32 i = 0; i <= r.index + 2u; i++) rt->append(i == r.index ? at(1, 1) : at(0, 0));
        c->calc_crossing_reservation();
        ASSERT_EQ(c->get_crossing_reservation_index().get_count(), 1u) << r.what;
        EXPECT_EQ(c->get_crossing_reservation_index()[0].request, r.pair.request) << r.what;
        EXPECT_EQ(c->get_crossing_reservation_index()[0].crossing, r.pair.crossing) << r.what;
    }
}

TEST_F(convoy_reserve_test, crossing_pairs_stand_from_the_route_end) {
    draw({"......", "......"});
    pak_bytes_t b;
    b.version(2).u8(road_wt).u8(track_wt).u16(50).u16(160).u32(1).u32(1).s8(-1).u16(0).u16(65535);
    level_crossing = infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, b.take());
    infra_test::set_children(level_crossing, {infra_test::text("level")});
    crossing_logic_t::register_desc(level_crossing);
    weg_t* t = weg_t::alloc(track_wt);
    t->set_desc(rail);
    ground(1, 1)->neuen_weg_bauen(t, ribi_t::northsouth, nullptr);
    weg_t* s = weg_t::alloc(road_wt);
    s->set_desc(road);
    ground(1, 1)->neuen_weg_bauen(s, ribi_t::eastwest, nullptr);

    convoihandle_t c = convoy(at(0, 0), {.wt = track_wt}, 1, {});
    c->set_min_top_speed(1280);
    route_t* rt = c->access_route();
    rt->clear();
    // The route passes the same one-tile crossing twice, at 10 and 20, and each pass needs its own
    // pair.
    for (uint32 i = 0; i < 30; i++) rt->append(i == 10 || i == 20 ? at(1, 1) : at(0, 0));
    c->calc_crossing_reservation();
    ASSERT_EQ(c->get_crossing_reservation_index().get_count(), 2u);
    // Pairs are stored from the far end, so the crossing the train reaches first is the last
    // entry.
    EXPECT_EQ(c->get_crossing_reservation_index()[0].crossing, 20);
    EXPECT_EQ(c->get_crossing_reservation_index()[1].crossing, 10);
    EXPECT_EQ(c->get_crossing_reservation_index()[1].request, 8)
        << "the crossing keeps the road at 50: 100 × 1 / 50";
    c->remove_crossing_reservation_at(1);
    // After the first removal one entry is left, so 5 is out of range and must change nothing.
    c->remove_crossing_reservation_at(5);
    EXPECT_EQ(c->get_crossing_reservation_index().get_count(), 1u);
}

} // namespace
