// The records of aircraft and ships: round trips with the flying height cut to a height step
// (the live aircraft keeps its own), broken fields, and missing descriptors replaced by the
// best match of the kind or left out.
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "air_kit.h"
#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/loadsave.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "utils/log_capture.h"

namespace {

// Writes single vehicles, and at the end a whole convoy, to a temporary save file and reads them
// back to compare the fields. kind() makes the descriptors, and only the registered ones can be
// found again on loading, so a test steers what the reader finds by registering, leaving out or
// clearing them. save() and load() share one path, so a record can be read several times against
// different registers. After registering descriptors a test calls
// vehicle_builder_t::successfully_loaded before it loads.
class craft_record : public air_world {
protected:
    std::string path;
    // Owned here and freed in TearDown; registered vehicle descriptors only point to the
    // passengers among them.
    std::vector<goods_desc_t*> goods;

    void SetUp() override {
        air_world::SetUp();
        // Both registers are global, so what earlier tests left in them has to go before this test
        // fills them.
        goods_manager_t::clear();
        vehicle_builder_t::clear_descs();
        // The goods come before any vehicle descriptor, because kind() takes
        // goods_manager_t::passengers for the registered ones.
        for (const char* name : {"Passagiere", "Post", "None"}) {
            goods_desc_t* d = infra_test::read_bytes<goods_desc_t>(
                goods_reader_t::the_instance,
                pak_bytes_t().version(3).u16(100).u8(0).u16(10).u16(10).u8(255).take());
            infra_test::set_children(
                d, {infra_test::text(name), infra_test::text(""), infra_test::text("units")});
            goods.push_back(d);
            goods_manager_t::register_desc(d);
        }
        goods_manager_t::successfully_loaded();
        // The process id keeps test processes running side by side from writing to the same file.
        path = ::testing::TempDir() + "jor_craft_record_" + std::to_string(getpid()) + ".sve";
        draw_standard();
    }
    // The order matters. The descriptors' links to the goods are cut first, so that freeing a
    // descriptor's tree cannot reach goods that are freed here. The world is cleared before the
    // goods go, ahead of the same call in air_world::TearDown.
    void TearDown() override {
        remove(path.c_str());
        for (vehicle_desc_t* d : descs) d->children[2] = nullptr;
        vehicle_builder_t::clear_descs();
        clear_world();
        goods_manager_t::clear();
        for (goods_desc_t* d : goods) infra_test::free_tree(d);
        air_world::TearDown();
    }
    // A descriptor of way type wt named name, registered or not.
    // Registered ones carry passengers, the others nothing.
    const vehicle_desc_t* kind(const char* name, waytype_t wt, bool registered, uint16 kmh = 240) {
        vehicle_desc_t* d = const_cast<vehicle_desc_t*>(
            desc({.wt = wt, .speed_kmh = kmh, .power = 1000, .capacity = (uint16)(registered ? 50 : 0)}));
        set_name(d, name, 6);
        if (registered) d->children[2] = const_cast<goods_desc_t*>(goods_manager_t::passengers);
        if (registered) vehicle_builder_t::register_desc(d);
        return d;
    }
    template <class V>
    void save(V& v) {
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
        v.rdwr_from_convoi(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    template <class V>
    std::unique_ptr<V> load(bool is_first = true) {
        // EXPECT instead of ASSERT, because a fatal assertion needs a function that returns void.
        // The stream must be free of errors even when the descriptor is missing or a field is
        // broken, so a repair may not spoil the reading. The vehicle stands on no tile, hence
        // not_on_map.
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(path.c_str()));
        auto v = std::make_unique<V>(&f, is_first, true);
        EXPECT_FALSE(f.is_error());
        f.close();
        v->set_flag(obj_t::not_on_map);
        return v;
    }
};

TEST_F(craft_record, an_aircraft_round_trip_cuts_only_the_stored_height) {
    const vehicle_desc_t* d = kind("Plane", air_wt, true);
    vehicle_builder_t::successfully_loaded();
    air_vehicle_t v(at(20, 20), d, owner, nullptr);
    v.set_flag(obj_t::not_on_map);
    v.set_flight_state(air_vehicle_t::flying);
    // Mid-climb: not a multiple of the height step.
    v.flying_height = 37;
    // With a height step of 16, the height 37 is stored as 37 / 16 = 2 steps and comes back as 32,
    // while 80 is exactly 5 steps and returns unchanged.
    v.target_height = 80;
    v.search_for_stop = 120;
    v.touchdown = 100;
    v.takeoff = 12;
    save(v);
    EXPECT_EQ(v.flying_height, 37) << "saving changes nothing live";
    EXPECT_EQ(v.get_flight_state(), air_vehicle_t::flying);

    auto back = load<air_vehicle_t>();
    EXPECT_EQ(back->get_desc(), d);
    EXPECT_EQ(back->get_flight_state(), air_vehicle_t::flying);
    EXPECT_EQ(back->flying_height, 32);
    EXPECT_EQ(back->target_height, 80);
    EXPECT_EQ(back->search_for_stop, 120u);
    EXPECT_EQ(back->touchdown, 100u);
    EXPECT_EQ(back->takeoff, 12u);
    EXPECT_EQ(back->get_pos(), at(20, 20));
}

// Each field is repaired on its own: state 9 becomes taxiing but keeps height 16 and index 5. The
// height 30000 is 1875 whole steps, so it is the upper bound of 32 steps that brings it down to
// 512, not the cut to a step.
TEST_F(craft_record, broken_aircraft_fields_are_repaired) {
    const vehicle_desc_t* d = kind("Plane", air_wt, true);
    vehicle_builder_t::successfully_loaded();
    struct {
        const char* what;
        uint8 state;
        sint16 height;
        uint32 index;
        air_vehicle_t::flight_state state_after;
        sint16 height_after;
        uint32 index_after;
    } const cases[] = {
        {"unknown state", 9, 16, 5, air_vehicle_t::taxiing, 16, 5},
        {"below the ground", 2, -5, 5, air_vehicle_t::flying, 0, 5},
        {"above the map's heights", 5, 30000, 5, air_vehicle_t::circling, 32 * 16, 5},
        {"an index beyond any route", 2, 48, 0xFFFFFFF0u, air_vehicle_t::flying, 48, air_vehicle_t::NOT_USED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        air_vehicle_t v(koord3d(20, 20, 0), d, owner, nullptr);
        v.set_flag(obj_t::not_on_map);
        // The cast lets a number outside the enum into the record, as a damaged file would hold
        // it.
        v.set_flight_state((air_vehicle_t::flight_state)c.state);
        v.flying_height = c.height;
        v.takeoff = v.touchdown = v.search_for_stop = c.index;
        save(v);
        log_capture_t log(2);
        auto back = load<air_vehicle_t>();
        EXPECT_EQ(back->get_flight_state(), c.state_after);
        EXPECT_EQ(back->flying_height, c.height_after);
        EXPECT_EQ(back->takeoff, c.index_after);
        EXPECT_EQ(back->search_for_stop, c.index_after);
        // Of the cases only state 9 is above 6, and only that one must be logged.
        if (c.state > 6) {
            EXPECT_NE(log.text().find("unknown flight state 9"), std::string::npos);
        }
    }
}

TEST_F(craft_record, indices_past_the_route_send_the_convoy_to_search_a_new_one) {
    const vehicle_desc_t* d = kind("Plane", air_wt, true);
    vehicle_builder_t::successfully_loaded();
    air_vehicle_t v(at(8, 9), d, owner, nullptr);
    v.set_flag(obj_t::not_on_map);
    v.takeoff = 3;
    v.touchdown = 40;
    v.search_for_stop = 50;
    save(v);
    auto back = load<air_vehicle_t>();
    convoi_t* cnv = new convoi_t(owner);
    made.push_back(cnv->get_handle());
    // The route gets four tiles, indices 0 to 3, so takeoff = 3 is the last one that fits, while
    // 40 and 50 lie beyond it. It has to be there before add_vehikel, after which the indices are
    // checked.
    for (sint16 y = 9; y >= 6; y--) cnv->access_route()->append(at(8, y));
    cnv->set_state(convoi_t::DRIVING);
    back->set_leading(true);
    // The convoy takes the vehicle over, so the unique_ptr must let go of it.
    air_vehicle_t* loaded = back.release();
    ASSERT_TRUE(cnv->add_vehikel(loaded));
    EXPECT_EQ(loaded->takeoff, 3u) << "on the route: kept";
    EXPECT_EQ(loaded->touchdown, air_vehicle_t::NOT_USED);
    EXPECT_EQ(loaded->search_for_stop, air_vehicle_t::NOT_USED);
    EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
}

TEST_F(craft_record, missing_descriptors_are_replaced_by_their_own_kind_or_stay_missing) {
    struct {
        const char* what;
        waytype_t wt;
        const char* label;
    } const kinds[] = {{"ship", water_wt, "water_vehicle_t::water_vehicle_t()"},
                       {"aircraft", air_wt, "aircraft_t::aircraft_t()"}};
    // A ship and an aircraft are both on offer, so a replacement of the wrong way type would show.
    const vehicle_desc_t* boat = kind("Ferry", water_wt, true, 40);
    const vehicle_desc_t* plane = kind("Propeller", air_wt, true, 250);
    vehicle_builder_t::successfully_loaded();
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        const vehicle_desc_t* lost = kind("Lost", k.wt, false);
        const vehicle_desc_t* expected = k.wt == water_wt ? boat : plane;
        log_capture_t log(2);
        if (k.wt == water_wt) {
            water_vehicle_t v(at(10, 20), lost, owner, nullptr);
            v.set_flag(obj_t::not_on_map);
            save(v);
            EXPECT_EQ(load<water_vehicle_t>()->get_desc(), expected);
            // Without any ship left there is nothing to take: the convoy drops the vehicle.
            vehicle_builder_t::clear_descs();
            EXPECT_EQ(load<water_vehicle_t>(false)->get_desc(), nullptr);
        } else {
            air_vehicle_t v(at(8, 9), lost, owner, nullptr);
            v.set_flag(obj_t::not_on_map);
            save(v);
            // The ship's turn ended with an empty register, so the aircraft has to be registered
            // again before its first load.
            vehicle_builder_t::register_desc(const_cast<vehicle_desc_t*>(plane));
            vehicle_builder_t::successfully_loaded();
            EXPECT_EQ(load<air_vehicle_t>()->get_desc(), expected);
            vehicle_builder_t::clear_descs();
            EXPECT_EQ(load<air_vehicle_t>(true)->get_desc(), nullptr);
        }
        // The log covers both loads of the record, the one with a replacement and the one without.
        const std::string text = log.text();
        EXPECT_NE(text.find(k.label), std::string::npos);
        EXPECT_NE(text.find("try to find a fitting vehicle for passengers."), std::string::npos);
    }
}

// The position (10, 20) lies in the lake; direction and steps are set by hand, as the ship never
// moves.
TEST_F(craft_record, a_ship_round_trip) {
    const vehicle_desc_t* d = kind("Ferry", water_wt, true, 30);
    vehicle_builder_t::successfully_loaded();
    water_vehicle_t v(at(10, 20), d, owner, nullptr);
    v.set_flag(obj_t::not_on_map);
    v.direction = ribi_t::east;
    v.steps = 100;
    save(v);
    auto back = load<water_vehicle_t>();
    EXPECT_EQ(back->get_desc(), d);
    EXPECT_EQ(back->get_pos(), at(10, 20));
    EXPECT_EQ(back->direction, ribi_t::east);
    EXPECT_EQ(back->steps, 100);
}

} // namespace

namespace {

// A convoy whose ship or aircraft the set lacks, with nothing to replace it, reads on without
// the vehicle (logged).
TEST_F(craft_record, a_convoy_loses_a_vehicle_without_any_replacement) {
    // SetUp cleared the register and nothing is registered here, so neither kind has a
    // replacement.
    for (waytype_t wt : {water_wt, air_wt}) {
        SCOPED_TRACE(wt == water_wt ? "ship" : "aircraft");
        const vehicle_desc_t* lost = kind("Lost", wt, false);
        // Neither this convoy nor the one read back goes into made, so the test destroys both
        // itself.
        convoi_t* cnv = new convoi_t(owner);
        vehicle_t* v = wt == water_wt ? (vehicle_t*)new water_vehicle_t(at(10, 20), lost, owner, nullptr)
                                      : (vehicle_t*)new air_vehicle_t(at(8, 9), lost, owner, nullptr);
        v->set_flag(obj_t::not_on_map);
        cnv->add_vehikel(v);
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
            cnv->rdwr(&f);
            ASSERT_EQ(f.close(), nullptr);
        }
        // The original is gone before the record is read, so the two convoys never exist together.
        cnv->destroy();
        log_capture_t log(1);
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        convoi_t* back = new convoi_t(&f);
        f.close();
        EXPECT_EQ(back->get_vehicle_count(), 0);
        EXPECT_NE(log.text().find("Can't load vehicle and no replacement found!"), std::string::npos);
        back->destroy();
    }
}

} // namespace
