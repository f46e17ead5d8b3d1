// The demo set's ships and aircraft: Ferry, Cargo_Ship and Propeller_Plane load as their kinds
// with the speeds the flight phases derive from, replace vehicles a savegame names but the set
// lacks, and a Ferry meets the set's road-canal crossing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "../demo_pakset.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/loadsave.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/water_vehicle.h"

namespace {

// Loads the demo set once for the suite and gives each test a fresh strip of four flat ground
// tiles. Tests create vehicles as locals with a position on that strip but never add them to a
// tile, so each one is flagged not_on_map. Descriptors come from the loaded set by name, and the
// save test compares them by pointer after a trip through a file. The crossing test lays its ways
// on the strip with build() and then asks the ferry directly whether it may enter.
class craft_demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(demo_pakset::load());
        obj_reader_t::finish_loading();
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }

    std::unique_ptr<karte_t> world;
    // The process id keeps test processes running at the same time from sharing a file.
    std::string path = ::testing::TempDir() + "jor_craft_demo_" + std::to_string(getpid()) + ".sve";

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(4, 1);
        for (sint16 x = 0; x < 4; x++)
            world->access(koord(x, 0))
                ->kartenboden_setzen(new boden_t(koord3d(x, 0, 0), slope_t::flat), true);
        // These pointers are static and outlive the world, so they are cleared before and after
        // each test to keep one test's loading from influencing the next.
        air_vehicle_t::last_loaded_desc = nullptr;
        water_vehicle_t::last_loaded_desc = nullptr;
    }
    void TearDown() override {
        remove(path.c_str());
        // The world goes before the suite unloads the set, because its ways still point to the
        // set's descriptors.
        world.reset();
        air_vehicle_t::last_loaded_desc = nullptr;
        water_vehicle_t::last_loaded_desc = nullptr;
    }
    grund_t* ground(sint16 x) const { return world->lookup_kartenboden(koord(x, 0)); }
    void build(const char* way, sint16 x, ribi_t::ribi r) {
        const way_desc_t* d = way_builder_t::get_desc(way);
        // A failed assertion leaves only build(), and the calling test carries on without the way.
        ASSERT_NE(d, nullptr) << way;
        weg_t* w = weg_t::alloc(d->get_waytype());
        w->set_desc(d);
        ground(x)->neuen_weg_bauen(w, r, nullptr);
    }
    // Saves v, then reads it back as kind V: the descriptor it ends up with.
    template <class V>
    const vehicle_desc_t* round_trip(V& v) {
        {
            // The inner block ends the writing loadsave_t before the same path is opened for
            // reading.
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
            v.rdwr_from_convoi(&f);
            EXPECT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(path.c_str()));
        V back(&f, true, true);
        f.close();
        // Set before the return destroys the local vehicle, which was never put on a tile.
        back.set_flag(obj_t::not_on_map);
        return back.get_desc();
    }
};

TEST_F(craft_demo, the_sets_ships_and_aircraft) {
    struct {
        const char* name;
        waytype_t wt;
    } const kinds[] = {{"Ferry", water_wt}, {"Cargo_Ship", water_wt}, {"Propeller_Plane", air_wt}};
    for (const auto& k : kinds) {
        const vehicle_desc_t* d = vehicle_builder_t::get_info(k.name);
        ASSERT_NE(d, nullptr) << k.name;
        EXPECT_EQ(d->get_waytype(), k.wt) << k.name;
    }
    // 250 km/h: taxiing at 60 km/h, landing at a third of the top speed.
    air_vehicle_t plane(ground(0)->get_pos(), vehicle_builder_t::get_info("Propeller_Plane"), nullptr,
                        nullptr);
    plane.set_flag(obj_t::not_on_map);
    // Speeds are in internal units, 64/5 per km/h: 60 * 64 / 5 = 768.
    EXPECT_EQ(plane.get_taxi_speed(), 60 * 64 / 5);
    // 250 km/h is 3200 units; a third, cut to an integer, is 1066.
    EXPECT_EQ(plane.get_third_of_top_speed(), 250 * 64 / 15);
}

TEST_F(craft_demo, vehicles_the_set_lacks_are_replaced_by_its_own) {
    // Declared before the vehicles that point to them, so both descriptors are destroyed after
    // those vehicles.
    vehicle_desc_t lost_ship(water_wt, 30, vehicle_desc_t::diesel);
    vehicle_desc_t lost_plane(air_wt, 250, vehicle_desc_t::diesel);
    water_vehicle_t ship(ground(0)->get_pos(), &lost_ship, nullptr, nullptr);
    ship.set_flag(obj_t::not_on_map);
    air_vehicle_t plane(ground(0)->get_pos(), &lost_plane, nullptr, nullptr);
    plane.set_flag(obj_t::not_on_map);
    // A nameless descriptor is not in the set: both are searched for passengers.
    EXPECT_EQ(round_trip(ship), vehicle_builder_t::get_info("Ferry"));
    EXPECT_EQ(round_trip(plane), vehicle_builder_t::get_info("Propeller_Plane"));
}

TEST_F(craft_demo, a_ferry_waits_at_the_sets_road_canal_crossing) {
    build("canal", 1, ribi_t::east);
    build("canal", 2, ribi_t::eastwest);
    build("canal", 3, ribi_t::west);
    // The road runs at right angles to the canal on the same tile, and the crossing is then looked
    // up there.
    build(way_builder_t::weg_search(road_wt, 50, 0, type_flat)->get_name(), 2, ribi_t::northsouth);
    crossing_t* cr = static_cast<crossing_t*>(ground(2)->suche_obj(obj_t::crossing));
    ASSERT_NE(cr, nullptr);
    cr->finish_rd();
    ASSERT_NE(cr->get_logic(), nullptr);
    EXPECT_STREQ(cr->get_desc()->get_name(), "road_canal_crossing");

    water_vehicle_t ferry(ground(1)->get_pos(), vehicle_builder_t::get_info("Ferry"), nullptr, nullptr);
    ferry.set_flag(obj_t::not_on_map);
    ferry.set_leading(true);
    // Starts at -1, so the 0 expected below must have been written by can_enter_tile.
    sint32 restart = -1;
    EXPECT_TRUE(ferry.can_enter_tile(ground(2), restart, 0));
    // Takes the ferry off the crossing again, so that only the bus occupies it in the next check.
    cr->release_crossing(&ferry);

    // A road vehicle on the crossing: the ferry stops until it has left.
    struct road_stand_in_t : public vehicle_t {
        typ get_typ() const override { return road_vehicle; }
        waytype_t get_waytype() const override { return road_wt; }
    } bus;
    bus.set_flag(obj_t::not_on_map);
    cr->add_to_crossing(&bus);
    EXPECT_FALSE(ferry.can_enter_tile(ground(2), restart, 0));
    EXPECT_EQ(restart, 0);
    cr->release_crossing(&bus);
    EXPECT_TRUE(ferry.can_enter_tile(ground(2), restart, 0));
}

} // namespace
