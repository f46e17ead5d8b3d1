// Two aircraft between the two airports of the standard map share one landing runway: the
// second circles until the first has left it, both land and reach stands, and a convoy saved
// and read back while circling flies on the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "air_kit.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/loadsave.h"

namespace {

class air_scenario : public air_world {
protected:
    void TearDown() override {
        vehicle_builder_t::clear_descs();
        air_world::TearDown();
    }

    struct seen_t {
        bool circled = false;
        bool landed = false;
        koord3d stand = koord3d::invalid;
    };
    // Runs frames until both convoys stand loading at B or the limit is reached.
    void fly(convoihandle_t a, convoihandle_t b, seen_t& sa, seen_t& sb, int limit) {
        for (int i = 0; i < limit; i++) {
            frame();
            for (auto [c, s] : {std::pair<convoihandle_t, seen_t*>{a, &sa}, {b, &sb}}) {
                if (!c.is_bound()) continue;
                const air_vehicle_t* v = air(c);
                if (v->get_flight_state() == air_vehicle_t::circling) s->circled = true;
                if (v->get_flight_state() == air_vehicle_t::landing) s->landed = true;
                if (c->get_state() == convoi_t::LOADING && s->stand == koord3d::invalid &&
                    ground(v->get_pos().x, v->get_pos().y)->get_halt() == stops['B'])
                    s->stand = v->get_pos();
            }
            if (sa.stand != koord3d::invalid && sb.stand != koord3d::invalid) return;
        }
    }

    // The second aircraft's tiles with the height it flies at there, and its flight states, each
    // in the order they came.
    struct flight_t {
        std::vector<std::pair<koord3d, sint16>> tiles;
        std::vector<uint8> states;
    };
    static void note(convoihandle_t c, flight_t& f) {
        const air_vehicle_t* v = air(c);
        if (f.tiles.empty() || f.tiles.back().first != v->get_pos())
            f.tiles.push_back({v->get_pos(), v->flying_height});
        if (f.states.empty() || f.states.back() != v->get_flight_state())
            f.states.push_back(v->get_flight_state());
    }
    struct state_t {
        koord3d pos;
        uint16 route_index;
        uint8 state, steps;
        sint16 height, target;
        sint32 speed;
        uint32 route_count;
        bool operator==(const state_t&) const = default;
    };
    static state_t live(convoihandle_t c) {
        const air_vehicle_t* v = air(c);
        return {
            v->get_pos(),     v->route_index,   (uint8)v->get_flight_state(), v->steps,
            v->flying_height, v->target_height, c->get_akt_speed(),           c->get_route()->get_count()};
    }

    // Flies both aircraft; with reload set, the second is saved and read back after its tenth
    // frame of circling. The second's tiles from then on, until it reaches its stand.
    flight_t second_flight(bool reload) {
        draw_standard();
        plane(at(8, 9), {at(32, 39), at(8, 9)});
        convoihandle_t second = plane(at(10, 9), {at(34, 39), at(10, 9)});
        // Known to the pak set, so that loading finds it again.
        vehicle_builder_t::clear_descs();
        vehicle_builder_t::register_desc(const_cast<vehicle_desc_t*>(second->front()->get_desc()));
        int circling = 0;
        for (int i = 0; i < 30000 && circling < 10; i++) {
            frame();
            if (air(second)->get_flight_state() == air_vehicle_t::circling) circling++;
        }
        EXPECT_EQ(circling, 10);
        if (reload) {
            const std::string path =
                ::testing::TempDir() + "jor_air_scenario_" + std::to_string(getpid()) + ".sve";
            const state_t before = live(second);
            {
                loadsave_t f;
                EXPECT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
                second->rdwr(&f);
                EXPECT_EQ(f.close(), nullptr);
            }
            EXPECT_TRUE(live(second) == before) << "saving changes nothing live";
            second->destroy();
            loadsave_t f;
            EXPECT_TRUE(f.rd_open(path.c_str()));
            convoi_t* loaded = new convoi_t(&f);
            f.close();
            remove(path.c_str());
            world->add_convoi(loaded->get_handle());
            loaded->finish_rd();
            world->sync_add(loaded);
            for (convoihandle_t& m : made)
                if (!m.is_bound()) m = loaded->get_handle();
            second = loaded->get_handle();
            EXPECT_TRUE(live(second) == before) << "read back as it was";
        }
        flight_t flown;
        for (int i = 0; i < 30000 && second->get_state() != convoi_t::LOADING; i++) {
            frame();
            note(second, flown);
        }
        EXPECT_EQ(second->get_state(), convoi_t::LOADING);
        return flown;
    }
};

TEST_F(air_scenario, the_second_aircraft_circles_until_the_runway_is_free_and_both_reach_stands) {
    draw_standard();
    convoihandle_t first = plane(at(8, 9), {at(32, 39), at(8, 9)});
    convoihandle_t second = plane(at(10, 9), {at(34, 39), at(10, 9)});
    seen_t s1, s2;
    fly(first, second, s1, s2, 30000);
    EXPECT_TRUE(s1.landed);
    EXPECT_TRUE(s2.landed);
    EXPECT_FALSE(s1.circled) << "the first finds the runway free";
    EXPECT_TRUE(s2.circled) << "the second waits in the air";
    ASSERT_NE(s1.stand, koord3d::invalid);
    ASSERT_NE(s2.stand, koord3d::invalid);
    EXPECT_NE(s1.stand, s2.stand);
    EXPECT_EQ(s1.stand.y, 39);
    EXPECT_EQ(s2.stand.y, 39);
}

TEST_F(air_scenario, saved_and_read_back_while_circling_it_flies_on_the_same_way) {
    const flight_t straight = second_flight(false);
    const flight_t reloaded = second_flight(true);
    ASSERT_FALSE(straight.tiles.empty());
    EXPECT_EQ(reloaded.states, straight.states);
    EXPECT_EQ(straight.states.front(), air_vehicle_t::circling);
    EXPECT_EQ(straight.states.back(), air_vehicle_t::taxiing);
    ASSERT_EQ(reloaded.tiles.size(), straight.tiles.size());
    for (size_t i = 0; i < straight.tiles.size(); i++) {
        EXPECT_EQ(reloaded.tiles[i].first, straight.tiles[i].first) << i;
        EXPECT_EQ(reloaded.tiles[i].second, straight.tiles[i].second) << i;
    }
    const koord3d stand = straight.tiles.back().first;
    EXPECT_EQ(ground(stand.x, stand.y)->get_halt(), stops['B']);
}

} // namespace
