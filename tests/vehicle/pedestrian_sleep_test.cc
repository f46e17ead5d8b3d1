// Pedestrians that sleep through the frames between their hops: the walks, deaths and random
// numbers of a crowd are those of the walk stepped every frame, whatever the frame lengths.
#include <gtest/gtest.h>
#include <vector>

#include "boden/grund.h"
#include "jorworld.h"
#include "traffic_kit.h"
#include "utils/jorrandom.h"
#include "vehicle/pedestrian.h"

namespace {

class pedestrian_sleep_test : public traffic_world {
protected:
    struct walker_state_t {
        koord3d pos, next;
        uint8 steps, steps_next;
        uint32 weg_next;
        ribi_t::ribi direction;
        bool on_left;
        sint32 time_to_life;
        bool operator==(const walker_state_t&) const = default;
    };
    struct frame_t {
        std::vector<walker_state_t> walkers;
        uint32 seed;
        uint32 asleep;
        bool operator==(const frame_t& o) const { return walkers == o.walkers && seed == o.seed; }
    };

    // The frame clock's pedestrians in list order, brought up to the clock.
    frame_t snapshot() {
        frame_t f{{}, get_random_seed(), 0};
        const karte_t::sync_list_t& list = world->get_sync_list();
        for (uint32 i = 0; i < list.get_count(); i++) {
            auto* p = dynamic_cast<pedestrian_t*>(list[i]);
            if (!p) continue;
            if (p->is_asleep()) f.asleep++;
            p->catch_up();
            f.walkers.push_back({p->get_pos(), p->pos_next, p->steps, p->steps_next, p->get_weg_next(),
                                 p->direction, p->is_on_left(), p->get_time_to_life()});
        }
        return f;
    }

    // A crowd walking a road net with junctions and dead ends, new groups joining while others
    // die; every_frame wakes them all after each frame, which steps each of them every frame.
    std::vector<frame_t> walk(bool every_frame, const std::vector<uint32>& frames) {
        draw({"#########", "#   #   #", "#########", "#   #    ", "#####   #"});
        add_fixture_types();
        setjorrand(4711, 0xFFFFFFFFu);
        const koord3d spots[] = {ground(2, 0)->get_pos(), ground(6, 2)->get_pos(), ground(0, 3)->get_pos(),
                                 ground(2, 4)->get_pos()};
        std::vector<frame_t> out;
        for (uint32 f = 0; f < 6000; f++) {
            if (f % 150 == 0) {
                int count = 6;
                pedestrian_t::generate_pedestrians_near(spots[(f / 150) % 4], count);
            }
            world->sync_step(frames[f % frames.size()], true, false);
            if (every_frame) world->sync_wake_all();
            out.push_back(snapshot());
        }
        return out;
    }
};

TEST_F(pedestrian_sleep_test, a_sleeping_crowd_walks_exactly_as_one_stepped_every_frame) {
    // Long and uneven frames, and short ones that end on the very millisecond a hop is due.
    const std::vector<uint32> cycles[] = {{20, 20, 7, 33, 100, 1, 20, 0, 55}, {1, 2, 1, 3, 20, 1, 7, 1, 2}};
    for (const std::vector<uint32>& frames : cycles) {
        const std::vector<frame_t> stepped = walk(true, frames);
        const std::vector<frame_t> slept = walk(false, frames);
        ASSERT_EQ(stepped.size(), slept.size());
        uint32 most_asleep = 0, most_walkers = 0, hops = 0;
        for (size_t i = 0; i < stepped.size(); i++) {
            ASSERT_TRUE(stepped[i] == slept[i]) << "frame " << i << " of cycle " << frames[0];
            most_asleep = std::max(most_asleep, slept[i].asleep);
            most_walkers = std::max(most_walkers, (uint32)slept[i].walkers.size());
            const std::vector<walker_state_t>& now = slept[i].walkers;
            if (i > 0 && now.size() == slept[i - 1].walkers.size()) {
                for (size_t k = 0; k < now.size(); k++) hops += now[k].pos != slept[i - 1].walkers[k].pos;
            }
            // The every-frame walk never leaves one asleep after the wake.
            EXPECT_EQ(stepped[i].asleep, 0u);
        }
        // The crowd was large, mostly asleep, and walked across tiles.
        EXPECT_GE(most_walkers, 10u);
        EXPECT_GE(most_asleep, most_walkers / 2);
        EXPECT_GE(hops, 30u);
    }
}

TEST_F(pedestrian_sleep_test, drawing_saving_and_outside_steps_see_the_walk_as_of_the_clock) {
    draw({"#########"});
    add_fixture_types();
    setjorrand(99, 0xFFFFFFFFu);
    int count = 1;
    pedestrian_t::generate_pedestrians_at(ground(4, 0)->get_pos(), count);
    ASSERT_EQ(world->get_sync_list().get_count(), 1u);
    auto* p = dynamic_cast<pedestrian_t*>(world->get_sync_list()[0]);
    ASSERT_NE(p, nullptr);
    // Two frames in it is asleep within its tile.
    world->sync_step(20, true, false);
    world->sync_step(20, true, false);
    ASSERT_TRUE(p->is_asleep());
    p->catch_up();
    const sint32 life = p->get_time_to_life();
    world->sync_step(20, true, false);
    // Its fields lag while it sleeps; the clock's time catches them up.
    EXPECT_EQ(p->get_time_to_life(), life);
    p->catch_up();
    EXPECT_EQ(p->get_time_to_life(), life - 20);
    // A frame that is drawn wakes it and steps it.
    world->sync_step(20, true, true);
    EXPECT_FALSE(p->is_asleep());
    EXPECT_EQ(p->get_time_to_life(), life - 40);
    world->sync_step(20, true, false);
    world->sync_step(20, true, false);
    ASSERT_TRUE(p->is_asleep());
    // A step from outside the clock first wakes the clock's sleepers.
    EXPECT_EQ(p->sync_step(5), SYNC_OK);
    EXPECT_FALSE(p->is_asleep());
    EXPECT_EQ(p->get_time_to_life(), life - 85);
}

} // namespace
