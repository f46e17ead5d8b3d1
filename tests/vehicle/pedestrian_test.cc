// Pedestrians: where stops create them, how they walk on at bends, junctions and dead ends
// and which side of the road they keep, their animation, screen side and savegame record.
#include "vehicle/pedestrian.h"

#include <gtest/gtest.h>
#include <vector>

#include "../test_objects.h"
#include "../utils/log_capture.h"
#include "dataobj/objlist.h"
#include "traffic_kit.h"
#include "utils/jorrandom.h"

namespace {

class pedestrian_test : public traffic_world {
protected:
    // A walker of type desc at (x, y) heading in direction toward pos_next, on the map.
    pedestrian_t* walker(sint16 x, sint16 y, ribi_t::ribi dir, koord3d next, bool on_left,
                         const pedestrian_desc_t* desc = nullptr) {
        // Only that type in the list, so creation draws it.
        if (desc) {
            pedestrian_t::clear_descs();
            pedestrian_t::register_desc(desc);
            pedestrian_t::successfully_loaded();
        }
        grund_t* gr = ground(x, y);
        pedestrian_t* p = new pedestrian_t(gr);
        gr->obj_add(p);
        p->direction = p->calc_set_direction(gr->get_pos(), next);
        p->pos_next = next;
        p->set_on_left(on_left);
        EXPECT_EQ(p->direction, dir);
        return p;
    }
};

TEST_F(pedestrian_test, stops_create_up_to_four_on_a_straight_road_or_bend_only) {
    // (1,0) straight, (3,0) a bend, (3,1) a junction, (0,2) a dead end, (2,2) no road.
    struct case_t {
        sint16 x, y;
        int asked, made;
    };
    const case_t cases[] = {
        {1, 0, 6, 4}, {1, 0, 3, 3}, {1, 0, 0, 0}, {3, 1, 6, 0}, {0, 2, 6, 0}, {3, 0, 6, 4}, {2, 2, 6, 0},
    };
    for (const case_t& c : cases) {
        draw({"####..", "..####", "##.#..", "...#.."});
        add_fixture_types();
        const uint32 synced = world->get_sync_list().get_count();
        int count = c.asked;
        pedestrian_t::generate_pedestrians_at(ground(c.x, c.y)->get_pos(), count);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " asked " << c.asked);
        EXPECT_EQ(count, c.asked - c.made);
        EXPECT_EQ(world->get_sync_list().get_count(), synced + c.made);
    }
    // Without types nothing at all.
    draw({"####"});
    pedestrian_t::clear_descs();
    pedestrian_t::successfully_loaded();
    int count = 6;
    pedestrian_t::generate_pedestrians_at(ground(1, 0)->get_pos(), count);
    EXPECT_EQ(count, 6);
}

TEST_F(pedestrian_test, a_stops_group_forms_on_its_tile_then_north_south_east_west) {
    // The building at (2,1) has no road, nor has north or west of it; south (2,2) runs east to
    // west and east (3,1) north to south.
    struct case_t {
        int asked;
        int at_south, at_east;
    };
    const case_t cases[] = {{6, 4, 2}, {3, 3, 0}, {9, 4, 4}, {0, 0, 0}};
    for (const case_t& c : cases) {
        draw({"...#..", "...#..", ".###..", "......"});
        add_fixture_types();
        int count = c.asked;
        pedestrian_t::generate_pedestrians_near(koord3d(2, 1, ground(2, 1)->get_pos().z), count);
        SCOPED_TRACE(testing::Message() << "asked " << c.asked);
        EXPECT_EQ(count, c.asked - c.at_south - c.at_east);
        const auto& synced = world->get_sync_list();
        ASSERT_EQ(synced.get_count(), (uint32)(c.at_south + c.at_east));
        for (uint32 i = 0; i < synced.get_count(); i++) {
            const pedestrian_t* p = static_cast<const pedestrian_t*>(synced[i]);
            EXPECT_EQ(p->get_pos(),
                      ground((int)i < c.at_south ? 2 : 3, (int)i < c.at_south ? 2 : 1)->get_pos())
                << i;
        }
    }
}

TEST_F(pedestrian_test, a_full_ground_stops_the_group_and_keeps_those_made) {
    draw({"#####"});
    add_fixture_types();
    grund_t* gr = ground(2, 0);
    while (gr->get_top() < objlist_t::MAX_OBJECTS - 2) ASSERT_TRUE(gr->obj_add(new test_obj_t(obj_t::label)));
    int count = 6;
    pedestrian_t::generate_pedestrians_at(gr->get_pos(), count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(world->get_sync_list().get_count(), 2u);
}

TEST_F(pedestrian_test, a_group_spreads_out_along_the_road) {
    draw({"##########"});
    add_fixture_types();
    int count = 4;
    pedestrian_t::generate_pedestrians_at(ground(4, 0)->get_pos(), count);
    ASSERT_EQ(world->get_sync_list().get_count(), 4u);
    // The first stands at its start; the others walked 1536, 3072 and 4608 ms ahead at 128
    // units a ms: 48 steps each, all still on the first tile.
    for (uint32 i = 0; i < 4; i++) {
        const pedestrian_t* p = static_cast<const pedestrian_t*>(world->get_sync_list()[i]);
        EXPECT_EQ(p->get_pos(), ground(4, 0)->get_pos());
        // The random start budget adds up to 15 steps.
        EXPECT_GE(p->steps, 48 * i) << i;
        EXPECT_LE(p->steps, 48 * i + 15) << i;
    }
}

TEST_F(pedestrian_test, turns_keep_or_swap_the_side_and_dead_ends_turn_back) {
    // (0,0) -> (1,0), a bend to the south; (3,0) a dead end to the west.
    draw({"##.##", ".#..."});
    add_fixture_types();
    const koord3d bend = ground(1, 0)->get_pos();
    struct case_t {
        const char* what;
        bool on_left;
        ribi_t::ribi direction;
        uint8 steps_next;
        bool on_left_after;
    };
    // Walking east, a turn south is towards the right-hand side.
    const case_t cases[] = {
        {"own side, inner curve", false, ribi_t::southeast, 20 * 181 / 128, false},
        {"other side, crossing", true, ribi_t::south, 255, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        pedestrian_t* p = walker(0, 0, ribi_t::east, bend, c.on_left);
        p->hop(ground(1, 0));
        EXPECT_EQ(p->get_pos(), bend);
        EXPECT_EQ(p->pos_next, ground(1, 1)->get_pos());
        EXPECT_EQ(p->direction, c.direction);
        EXPECT_EQ(p->steps_next, c.steps_next);
        EXPECT_EQ(p->is_on_left(), c.on_left_after);
        EXPECT_EQ(p->get_steps_offset(), 0);
        ground(1, 0)->obj_remove(p);
        p->set_flag(obj_t::not_on_map);
        delete p;
    }
    for (bool on_left : {false, true}) {
        pedestrian_t* p = walker(3, 0, ribi_t::east, ground(4, 0)->get_pos(), on_left);
        p->hop(ground(4, 0));
        EXPECT_EQ(p->pos_next, ground(3, 0)->get_pos());
        EXPECT_EQ(p->direction, ribi_t::west);
        EXPECT_EQ(p->get_steps_offset(), 256 - 20);
        EXPECT_EQ(p->steps_next, 20);
        EXPECT_EQ(p->is_on_left(), !on_left);
        ground(4, 0)->obj_remove(p);
        p->set_flag(obj_t::not_on_map);
        delete p;
    }
}

TEST_F(pedestrian_test, straight_on_keeps_the_side_and_a_road_gone_makes_it_vanish) {
    draw({"###", "..."});
    add_fixture_types();
    pedestrian_t* p = walker(0, 0, ribi_t::east, ground(1, 0)->get_pos(), true);
    p->hop(ground(1, 0));
    EXPECT_EQ(p->direction, ribi_t::east);
    EXPECT_EQ(p->pos_next, ground(2, 0)->get_pos());
    EXPECT_TRUE(p->is_on_left());
    p->pos_next = ground(1, 1)->get_pos();
    EXPECT_EQ(p->hop_check(), nullptr);
    EXPECT_LE(p->get_time_to_life(), 0);
    EXPECT_EQ(p->sync_step(1), SYNC_DELETE);
    ground(1, 0)->obj_remove(p);
    p->set_flag(obj_t::not_on_map);
    delete p;
}

TEST_F(pedestrian_test, a_walk_is_the_same_whether_or_not_the_screen_redraws_it_every_frame) {
    // A walker whose image the screen has drawn (not dirty) takes the full drive each frame;
    // one left marked takes the short way within a tile. Both walk the same line with dead
    // ends, frame lengths varied, from the same state and random numbers.
    draw({"#########"});
    add_fixture_types();
    struct state_t {
        koord3d pos, next;
        uint8 steps, steps_next;
        uint32 weg_next;
        ribi_t::ribi direction;
        bool on_left;
        sint32 time_to_life;
        sync_result r;
        bool operator==(const state_t&) const = default;
    };
    const uint32 frames[] = {20, 20, 7, 33, 100, 1, 20};
    std::vector<state_t> walks[2];
    for (int redrawn = 0; redrawn < 2; redrawn++) {
        setjorrand(99, 0xFFFFFFFFu);
        pedestrian_t* p = walker(4, 0, ribi_t::east, ground(5, 0)->get_pos(), false, plain_walker);
        p->set_time_to_life(pedestrian_t::strecke[7]);
        for (uint32 f = 0; f < 2500; f++) {
            if (redrawn) p->clear_flag(obj_t::dirty);
            const sync_result r = p->sync_step(frames[f % 7]);
            walks[redrawn].push_back({p->get_pos(), p->pos_next, p->steps, p->steps_next, p->get_weg_next(),
                                      p->direction, p->is_on_left(), p->get_time_to_life(), r});
            if (r == SYNC_DELETE) break;
        }
        world->lookup(p->get_pos())->obj_remove(p);
        p->set_flag(obj_t::not_on_map);
        p->set_time_to_life(0);
        delete p;
    }
    ASSERT_EQ(walks[0].size(), walks[1].size());
    // It lived its 40 s and turned at both ends of the line.
    EXPECT_EQ(walks[0].back().r, SYNC_DELETE);
    int hops = 0;
    for (size_t i = 0; i < walks[0].size(); i++) {
        ASSERT_TRUE(walks[0][i] == walks[1][i]) << "frame " << i;
        if (i > 0 && walks[0][i].pos != walks[0][i - 1].pos) hops++;
    }
    EXPECT_GE(hops, 5);
}

TEST_F(pedestrian_test, an_animated_type_changes_frame_every_16_steps) {
    draw({"#####"});
    add_fixture_types();
    pedestrian_t* p = walker(3, 0, ribi_t::east, ground(4, 0)->get_pos(), false, animated_walker);
    const image_id base = 400 + 10 * ribi_t::dir_east;
    for (uint8 s : {0, 15, 16, 31, 32, 63, 64, 80}) {
        p->steps = s;
        EXPECT_EQ(p->get_image(), base + (s / 16) % 4) << (int)s;
    }
    // A hop carries the animation on by the new tile's steps: 20 + 1 at the dead end.
    p->steps = 0;
    p->hop(ground(4, 0));
    EXPECT_EQ(p->get_animation_steps(), 21);
    EXPECT_EQ(p->get_image(), 400 + 10 * ribi_t::dir_west + 1);
    // The plain type shows one image a direction and never counts.
    pedestrian_t* q = walker(1, 0, ribi_t::east, ground(2, 0)->get_pos(), false, plain_walker);
    q->calc_image();
    q->steps = 40;
    EXPECT_EQ(q->get_image(), 300 + ribi_t::dir_east);
    q->hop(ground(2, 0));
    EXPECT_EQ(q->get_animation_steps(), 0);
}

TEST_F(pedestrian_test, the_left_side_is_drawn_across_the_road) {
    draw({"###"});
    add_fixture_types();
    pedestrian_t* p = walker(1, 0, ribi_t::east, ground(2, 0)->get_pos(), false);
    p->steps = 128;
    int x = 0, y = 0;
    p->get_screen_offset(x, y, 64);
    p->set_on_left(true);
    int lx = 0, ly = 0;
    p->get_screen_offset(lx, ly, 64);
    // (128 - 20) * 2 * 64 with the low 10 bits cleared is 13312: 26 across, 13 up.
    EXPECT_EQ(lx - x, 26);
    EXPECT_EQ(ly - y, -13);
    EXPECT_EQ(x, 2 * 8192 / 1024);
}

TEST_F(pedestrian_test, the_record_round_trips_and_a_lost_type_loads_as_a_random_one) {
    draw({"###"});
    add_fixture_types();
    pedestrian_t* p = walker(1, 0, ribi_t::east, ground(2, 0)->get_pos(), false, animated_walker);
    pedestrian_t::register_desc(plain_walker);
    pedestrian_t::successfully_loaded();
    p->hop(ground(2, 0)); // the dead end sets steps_offset and the left side
    const uint16 offset = p->get_steps_offset();
    const bool on_left = p->is_on_left();
    ASSERT_TRUE(on_left);
    struct case_t {
        const char* version;
        bool lose_type;
        bool side_stored;
    };
    for (const case_t& c : {case_t{"0.120.8.22", false, true}, case_t{"0.120.8.22", true, true},
                            case_t{"0.120.5", false, false}}) {
        SCOPED_TRACE(c.version);
        objlist_t saved, loaded;
        ground(2, 0)->obj_remove(p);
        saved.add(p);
        EXPECT_TRUE(save_round_trip(
            "pedestrian_list", loadsave_t::binary, c.version,
            [&](loadsave_t* f) {
                saved.rdwr(f, p->get_pos());
                if (c.lose_type) {
                    pedestrian_t::clear_descs();
                    pedestrian_t::register_desc(plain_walker);
                    pedestrian_t::successfully_loaded();
                }
            },
            [&](loadsave_t* f) { loaded.rdwr(f, p->get_pos()); }));
        saved.remove(p);
        ground(2, 0)->obj_add(p);
        ASSERT_EQ(loaded.get_top(), 1);
        const pedestrian_t* got = static_cast<const pedestrian_t*>(loaded.bei(0));
        EXPECT_EQ(got->get_desc(), c.lose_type ? plain_walker : animated_walker);
        EXPECT_EQ(got->get_steps_offset(), c.side_stored ? offset : 0);
        EXPECT_EQ(got->is_on_left(), c.side_stored ? on_left : false);
        EXPECT_EQ(got->get_ped_offset(), 20);
        if (c.lose_type) {
            pedestrian_t::register_desc(animated_walker);
            pedestrian_t::successfully_loaded();
        }
    }
    // Without any type the object list drops it.
    pedestrian_t::clear_descs();
    pedestrian_t::successfully_loaded();
    objlist_t saved, loaded;
    ground(2, 0)->obj_remove(p);
    saved.add(p);
    EXPECT_TRUE(save_round_trip(
        "pedestrian_list", loadsave_t::binary, "0.120.8.22",
        [&](loadsave_t* f) { saved.rdwr(f, p->get_pos()); },
        [&](loadsave_t* f) { loaded.rdwr(f, p->get_pos()); }));
    saved.remove(p);
    EXPECT_EQ(loaded.get_top(), 0);
    p->set_flag(obj_t::not_on_map);
    delete p;
}

// Walkers of one lane heading south each go to the front of their group when added: a loaded
// list keeps the saved order instead of turning it round.
TEST_F(pedestrian_test, a_loaded_list_keeps_the_saved_order_of_its_walkers) {
    draw({".#.", ".#.", ".#."});
    add_fixture_types();
    const koord3d next = ground(1, 2)->get_pos();
    pedestrian_t* a = walker(1, 1, ribi_t::south, next, false, plain_walker);
    pedestrian_t* b = walker(1, 1, ribi_t::south, next, false, plain_walker);
    // Told apart by their progress on the tile.
    a->steps = 10;
    b->steps = 200;
    objlist_t saved, loaded;
    for (pedestrian_t* p : {a, b}) {
        ground(1, 1)->obj_remove(p);
        saved.add(p);
    }
    ASSERT_TRUE(save_round_trip(
        "walker_order", loadsave_t::binary, "0.120.8.22", [&](loadsave_t* f) { saved.rdwr(f, a->get_pos()); },
        [&](loadsave_t* f) { loaded.rdwr(f, a->get_pos()); }));
    ASSERT_EQ(loaded.get_top(), 2);
    for (uint8 i = 0; i < 2; i++)
        EXPECT_EQ(static_cast<const pedestrian_t*>(loaded.bei(i))->steps,
                  static_cast<const pedestrian_t*>(saved.bei(i))->steps)
            << i;
    for (pedestrian_t* p : {a, b}) {
        saved.remove(p);
        ground(1, 1)->obj_add(p);
    }
}

} // namespace
