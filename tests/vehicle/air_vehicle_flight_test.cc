// What an aircraft does on each hop: the friction of the takeoff run and the liftoff, the
// height above the terrain, and speed limit and friction of landing, circling and taxiing;
// its images and removal on the ground and in the air.
#include <gtest/gtest.h>

#include <limits>

#include "air_kit.h"

namespace {

constexpr sint32 UNLIMITED = std::numeric_limits<sint32>::max();

class air_flight : public air_world {
protected:
    convoihandle_t cnv;
    air_vehicle_t* v = nullptr;

    // An aircraft of top speed kmh on its route from stand A to stand B.
    void flight(uint16 kmh = 240) {
        draw_standard();
        cnv = plane(at(8, 9), {at(32, 39)}, kmh);
        v = air(cnv);
        ASSERT_TRUE(v->calc_route(at(8, 9), at(32, 39), kmh, cnv->access_route()));
        cnv->set_state(convoi_t::DRIVING);
    }
    // Puts the aircraft on the route point before index, heading for index.
    void place(uint32 index) {
        const route_t* r = cnv->get_route();
        v->leave_tile();
        v->set_pos(r->at((uint16)(index - 1)));
        v->route_index = (uint16)index;
        v->pos_next = r->at((uint16)index);
        v->direction = ribi_type(v->get_pos(), v->pos_next);
        v->enter_tile(world->lookup(v->get_pos()));
    }
    void hop() { v->hop(world->lookup(v->pos_next)); }
};

TEST_F(air_flight, the_takeoff_run_eases_its_friction_and_lifts_off_at_the_runway_end) {
    flight();
    ASSERT_TRUE(v->block_reserver(v->takeoff, v->takeoff + 100, true));
    v->set_flight_state(air_vehicle_t::departing);
    place(v->takeoff);
    cnv->set_akt_speed(0);
    const sint16 expected[] = {28, 9, 5, 4, 3, 2, 2, 1, 1};
    for (sint16 f : expected) {
        hop();
        EXPECT_EQ(v->current_friction, f) << v->route_index;
        EXPECT_EQ(v->get_flight_state(), air_vehicle_t::departing);
        EXPECT_EQ(v->speed_limit, UNLIMITED);
    }
    // Slow, but at the far end of the runway: it lifts off and frees the runway.
    ASSERT_EQ(v->get_pos(), at(14, 6));
    hop();
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::flying);
    EXPECT_EQ(v->current_friction, 1);
    EXPECT_EQ(v->target_height, 3 * 16);
    for (sint16 x = 6; x <= 14; x++) EXPECT_FALSE(air_at(x, 6)->is_reserved()) << x;
    EXPECT_EQ(air_at(34, 36)->get_reservation_count(), 1u) << "the landing stays announced";
}

TEST_F(air_flight, a_run_entered_before_its_takeoff_index_keeps_a_sound_friction) {
    flight();
    v->set_flight_state(air_vehicle_t::departing);
    // On the runway two tiles before the takeoff index: computed signed, never a wrapped divisor.
    place(v->takeoff);
    v->takeoff += 2;
    hop();
    EXPECT_EQ(v->current_friction, 28);
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::departing);
}

TEST_F(air_flight, a_fast_aircraft_lifts_off_before_the_runway_end) {
    flight();
    v->set_flight_state(air_vehicle_t::departing);
    place(v->takeoff + 3);
    cnv->set_akt_speed(v->get_third_of_top_speed());
    hop();
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::departing) << "a third of the top speed is not enough";
    cnv->set_akt_speed(v->get_third_of_top_speed() + 1);
    hop();
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::flying);
    EXPECT_TRUE(v->is_flying());
    EXPECT_EQ(v->flying_height, 0);
}

TEST_F(air_flight, a_flying_aircraft_follows_the_terrain_one_step_per_tile) {
    const std::string land = "000000333333333300000000005555555555000000000000";
    std::vector<std::string> rows(3, std::string(land.size(), '.'));
    draw_air(rows, {land, land, land});
    cnv = plane(at(0, 1), {at((sint16)(land.size() - 1), 1)});
    v = air(cnv);
    route_t* r = cnv->access_route();
    r->clear();
    for (sint16 x = 0; x < (sint16)land.size(); x++) r->append(at(x, 1));
    v->set_flight_state(air_vehicle_t::flying);
    v->flying_height = 3 * 16;
    v->target_height = 3 * 16;
    place(1);
    sint32 last = 3 * 16;
    for (size_t x = 1; x + 1 < land.size(); x++) {
        hop();
        const sint32 ground_h = 16 * (land[x] - '0');
        const sint32 height = ground_h + v->flying_height;
        EXPECT_LE(std::abs(height - last), 16) << x;
        last = height;
        EXPECT_EQ(v->current_friction, 0);
        EXPECT_EQ(v->speed_limit, UNLIMITED);
        // At the end of each plateau it flies 2 to 5 steps above it.
        if (land[x + 1] != land[x]) {
            EXPECT_GE(height - ground_h, 2 * 16) << x;
            EXPECT_LE(height - ground_h, 5 * 16) << x;
        }
    }
}

TEST_F(air_flight, speed_limit_and_friction_of_each_phase) {
    struct {
        const char* what;
        uint16 kmh;
        air_vehicle_t::flight_state state;
        int tiles_left; // runway tiles to search_for_stop; 99: before touchdown
        bool fast;
        sint32 limit;
        sint16 friction;
    } const cases[] = {
        // 240 km/h: a third is 1024, the taxi speed 60 km/h = 768.
        {"approach", 240, air_vehicle_t::landing, 99, true, 1024, 8},
        {"four tiles left", 240, air_vehicle_t::landing, 4, true, 1024, 20},
        {"one tile left", 240, air_vehicle_t::landing, 1, true, 768, 20},
        {"at taxi speed", 240, air_vehicle_t::landing, 4, false, 768, 16},
        // 600 km/h: a third is 2560, top / 12 = 50.
        {"fast, four tiles left", 600, air_vehicle_t::landing, 4, true, 2560, 24},
        {"fast, two tiles left", 600, air_vehicle_t::landing, 2, true, 2560, 50},
        {"fast, seven tiles left", 600, air_vehicle_t::landing, 7, true, 2560, 8},
        {"circling", 240, air_vehicle_t::circling, 99, true, 1024, 4},
        {"taxiing", 240, air_vehicle_t::taxiing, 99, false, 768, 16},
        {"taxiing slowly built", 40, air_vehicle_t::taxiing, 99, false, 10 * 64 / 5, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        flight(c.kmh);
        v->set_flight_state(c.state);
        const uint32 index = c.tiles_left == 99 ? (c.state == air_vehicle_t::landing ? v->touchdown - 2 : 3)
                                                : v->search_for_stop - c.tiles_left;
        place(index);
        v->flying_height = 0;
        v->target_height = 0;
        cnv->set_akt_speed(c.fast ? v->get_taxi_speed() + 1 : v->get_taxi_speed());
        hop();
        EXPECT_EQ(v->speed_limit, c.limit);
        EXPECT_EQ(v->current_friction, c.friction);
    }
}

TEST_F(air_flight, the_landing_sinks_one_step_per_tile_onto_the_runway) {
    flight();
    v->set_flight_state(air_vehicle_t::landing);
    place(v->touchdown - 5);
    v->flying_height = 5 * 16;
    v->target_height = 5 * 16;
    sint32 last = 5 * 16;
    while (v->route_index <= v->touchdown + 1) {
        hop();
        EXPECT_LE(std::abs(v->flying_height - last), 16) << v->route_index;
        last = v->flying_height;
    }
    EXPECT_EQ(v->flying_height, 0) << "down at the touchdown";
}

TEST_F(air_flight, images_and_removal_on_the_ground_and_in_the_air) {
    flight();
    v->image = 7;
    EXPECT_EQ(v->get_image(), 7);
    EXPECT_EQ(v->get_outline_image(), IMG_EMPTY);
    EXPECT_EQ(v->get_outline_colour(), 0u);
    EXPECT_NE(v->is_deletable(owner), nullptr);
    v->set_flight_state(air_vehicle_t::flying);
    v->flying_height = 48;
    EXPECT_EQ(v->get_image(), IMG_EMPTY);
    EXPECT_EQ(v->get_outline_image(), 7);
    EXPECT_EQ(v->get_outline_colour() & 0x680000u, 0x680000u);
    EXPECT_EQ(v->is_deletable(owner), nullptr);
    // Taxiing again but still above the ground (a loaded game): not on the ground yet.
    v->set_flight_state(air_vehicle_t::taxiing);
    EXPECT_FALSE(v->is_on_ground());
    EXPECT_EQ(v->is_deletable(owner), nullptr);
}

} // namespace
