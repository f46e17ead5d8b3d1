// Road users: the first direction on the tile of creation, the common savegame record at the
// current version and in the older form with pixel offsets, and what saving must not change.
#include "vehicle/road_user.h"

#include <gtest/gtest.h>

#include "../test_objects.h"
#include "../utils/log_capture.h"
#include "traffic_kit.h"

namespace {

// The road user part alone, moved by hand.
class bare_road_user_t : public road_user_t {
public:
    using road_user_t::road_user_t;
    typ get_typ() const override { return road_user; }
    grund_t* hop_check() override { return nullptr; }
    void hop(grund_t*) override {}
    sync_result sync_step(uint32) override { return SYNC_OK; }
    void set_weg_next(uint32 w) { weg_next = w; }
};

class road_user_test : public traffic_world {
protected:
    // Saves user at version, reads it into a fresh object and hands that to check.
    void round_trip(bare_road_user_t& user, const char* version,
                    const std::function<void(bare_road_user_t&)>& check) {
        bool read = false;
        EXPECT_TRUE(save_round_trip(
            "road_user", loadsave_t::binary, version, [&](loadsave_t* f) { user.rdwr(f); },
            [&](loadsave_t* f) {
                bare_road_user_t loaded;
                loaded.set_flag(obj_t::not_on_map);
                loaded.rdwr(f);
                check(loaded);
                read = true;
            }));
        EXPECT_TRUE(read);
    }
};

TEST_F(road_user_test, the_first_direction_is_tried_from_random_and_3) {
    // Row 1: an east-west road; (0,3) a dead end to the east; (4,3) a lone road tile.
    draw({".....", "#####", ".....", "##..#", "....."});
    struct case_t {
        sint16 x, y;
        uint16 random;
        ribi_t::ribi direction;
        koord3d next;
    };
    const case_t cases[] = {
        {2, 1, 0, ribi_t::east, koord3d(3, 1, 0)},  // north, south refused: east
        {2, 1, 1, ribi_t::east, koord3d(3, 1, 0)},  // south refused: east
        {2, 1, 2, ribi_t::east, koord3d(3, 1, 0)},  // east at once
        {2, 1, 3, ribi_t::west, koord3d(1, 1, 0)},  // west at once
        {2, 1, 7, ribi_t::west, koord3d(1, 1, 0)},  // only the low two bits count
        {0, 3, 2, ribi_t::east, koord3d(1, 3, 0)},  // the dead end's only way
        {0, 3, 3, ribi_t::east, koord3d(1, 3, 0)},  // west has no road: around to east
        {4, 3, 1, ribi_t::south, koord3d(4, 4, 0)}, // nothing connects: the square ahead
        {4, 3, 3, ribi_t::west, koord3d(3, 3, 0)},
        {2, 0, 0, ribi_t::north, koord3d(2, 0, 0)}, // off the map ahead: stays on its tile
    };
    for (const case_t& c : cases) {
        bare_road_user_t user(ground(c.x, c.y), c.random);
        user.set_flag(obj_t::not_on_map);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " random " << c.random);
        EXPECT_EQ(user.direction, c.direction);
        EXPECT_EQ(user.pos_next, c.next);
        EXPECT_EQ(user.get_weg_next(), c.random);
        EXPECT_EQ(user.get_player_nr(), 1);
        EXPECT_EQ(user.is_deletable(owner), nullptr);
        const ribi_t::dir d = ribi_t::get_dir(c.direction);
        EXPECT_EQ(user.dx, vehicle_base_t::dxdy[d][0]);
        EXPECT_EQ(user.dy, vehicle_base_t::dxdy[d][1]);
        EXPECT_EQ(user.get_xoff(), user.dx < 0 ? 16 : -16);
        EXPECT_EQ(user.get_yoff(), user.dy < 0 ? 8 : -8);
    }
}

TEST_F(road_user_test, the_record_round_trips_and_saving_changes_nothing_live) {
    draw({"###"});
    bare_road_user_t user(ground(1, 0), 2);
    user.set_flag(obj_t::not_on_map);
    user.set_weg_next(0x12345);
    user.steps = 77;
    user.steps_next = 200;
    user.set_time_to_life(-5);
    for (const char* version : {"0.120.8.22", "0.102.2", "0.99.18"}) {
        SCOPED_TRACE(version);
        round_trip(user, version, [&](bare_road_user_t& loaded) {
            EXPECT_EQ(loaded.direction, ribi_t::east);
            EXPECT_EQ(loaded.dx, user.dx);
            EXPECT_EQ(loaded.dy, user.dy);
            EXPECT_EQ(loaded.steps, 77);
            EXPECT_EQ(loaded.steps_next, 200);
            EXPECT_EQ(loaded.pos_next, koord3d(2, 0, 0));
            // Loading keeps the budget's low 16 bits and repairs a used-up lifetime.
            EXPECT_EQ(loaded.get_weg_next(), 0x2345u);
            EXPECT_EQ(loaded.get_time_to_life(), 1);
        });
        // The saving machine's object is untouched.
        EXPECT_EQ(user.get_weg_next(), 0x12345u);
        EXPECT_EQ(user.get_time_to_life(), -5);
        EXPECT_EQ(user.get_xoff(), -16);
        EXPECT_EQ(user.get_yoff(), -8);
    }
}

TEST_F(road_user_test, records_before_steps_convert_pixel_offsets_to_steps) {
    draw({"###", "###", "###"});
    struct case_t {
        ribi_t::ribi direction;
        uint8 steps;
        uint8 loaded_steps, loaded_steps_next;
    };
    const case_t cases[] = {
        {ribi_t::east, 128, 127, 255}, // halfway: the first edge is 8 offset steps away
        {ribi_t::east, 0, 255, 255},   // the entry edge reads as the edge ahead
        {ribi_t::north, 240, 239, 255},
        {ribi_t::southeast, 64, 64, 128}, // a diagonal tile has 128 old steps
        {ribi_t::southeast, 0, 127, 128}, // 128 is cut to 127
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.direction << " at " << (int)c.steps);
        bare_road_user_t user(ground(1, 1), 2);
        user.set_flag(obj_t::not_on_map);
        user.direction = c.direction;
        const ribi_t::dir d = ribi_t::get_dir(c.direction);
        user.dx = vehicle_base_t::dxdy[d][0];
        user.dy = vehicle_base_t::dxdy[d][1];
        user.set_xoff(user.dx < 0 ? 16 : -16);
        user.set_yoff(user.dy < 0 ? 8 : -8);
        user.steps = c.steps;
        round_trip(user, "0.99.17", [&](bare_road_user_t& loaded) {
            EXPECT_EQ(loaded.steps, c.loaded_steps);
            EXPECT_EQ(loaded.steps_next, c.loaded_steps_next);
        });
        EXPECT_EQ(user.get_xoff(), user.dx < 0 ? 16 : -16);
        EXPECT_EQ(user.steps, c.steps);
    }
}

TEST_F(road_user_test, a_direction_that_cannot_be_driven_is_repaired_toward_pos_next) {
    draw({"###"});
    for (ribi_t::ribi bad :
         {(ribi_t::ribi)0, (ribi_t::ribi)ribi_t::eastwest, (ribi_t::ribi)ribi_t::all, (ribi_t::ribi)0x42}) {
        bare_road_user_t user(ground(1, 0), 2);
        user.set_flag(obj_t::not_on_map);
        user.direction = bad;
        user.pos_next = koord3d(0, 0, 0);
        log_capture_t log;
        round_trip(user, "0.120.8.22", [&](bare_road_user_t& loaded) {
            // As the object list does: the position comes after the record.
            loaded.set_pos(user.get_pos());
            loaded.finish_rd();
            EXPECT_EQ(loaded.direction, ribi_t::west);
            EXPECT_EQ(loaded.dx, -2);
            EXPECT_EQ(loaded.dy, -1);
        });
        EXPECT_NE(log.text().find("repaired"), std::string::npos) << (int)bad;
    }
}

} // namespace
