// A 256 x 256 world with 27 towns generated from one seed with the whole demo set and its city
// rules must stay the very world the code made when the digest below was recorded: work that
// makes generation cheaper must not change what it builds.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "jorcity.h"
#include "jorfab.h"
#include "jorobj.h"
#include "jorworld_town_times.h"
#include "utils/jorrandom.h"
#include "world_save_helper.h"

namespace {

// Recorded from the code; see the test's message for when and how to record them again.
constexpr uint64 WORLD_DIGEST = 0xa84b34fc8d7f13e9ull;

struct digest_t {
    uint64 v = 1469598103934665603ull;
    void mix(uint64 x) {
        for (int i = 0; i < 8; i++, x >>= 8) v = (v ^ (x & 0xFF)) * 1099511628211ull;
    }
    void mix(const char* s) {
        for (; s && *s; s++) v = (v ^ (uint8)*s) * 1099511628211ull;
        v = (v ^ 0xFF) * 1099511628211ull;
    }
};

class world_identity_test : public world_save_test_base_t {
protected:
    world_identity_test() : world_save_test_base_t("world_identity_") {}

    // The program settings generation reads, at their defaults, whatever an earlier test left.
    const sint32 saved_road_length = env_t::intercity_road_length;
    const uint8 saved_rivers = env_t::river_types, saved_threads = env_t::num_threads;
    const uint32 saved_ground_objects = env_t::ground_object_probability;
    const uint32 saved_moving_objects = env_t::moving_object_probability;
    // The save's header names the pak set: a start-up test may leave its name set.
    const std::string saved_objfilename = env_t::objfilename;

    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::intercity_road_length = 200;
        env_t::river_types = 0;
        env_t::num_threads = 4;
        env_t::ground_object_probability = 10;
        env_t::moving_object_probability = 1000;
        env_t::objfilename.clear();
        std::string error;
        ASSERT_TRUE(stadt_t::cityrules_reload(demo_pakset::folder(), error)) << error;
    }
    void TearDown() override {
        world.destroy();
        factory_builder_t::new_world();
        stadt_t::cityrules_reset();
        env_t::intercity_road_length = saved_road_length;
        env_t::river_types = saved_rivers;
        env_t::num_threads = saved_threads;
        env_t::ground_object_probability = saved_ground_objects;
        env_t::moving_object_probability = saved_moving_objects;
        env_t::objfilename = saved_objfilename;
        world_save_test_base_t::TearDown();
    }

    void generate() { generate_seeded({256, 256, 4711, 27, 55, 3}); }

    // Heights, grounds with their objects, towns and factories, and the generator's state.
    uint64 world_digest() const {
        digest_t d;
        const koord size = world.get_size();
        for (sint16 y = 0; y <= size.y; y++)
            for (sint16 x = 0; x <= size.x; x++) d.mix((uint64)(uint8)world.lookup_hgt(koord(x, y)));
        for (sint16 y = 0; y < size.y; y++)
            for (sint16 x = 0; x < size.x; x++) {
                const planquadrat_t* plan = world.access(koord(x, y));
                d.mix((uint64)(uint8)world.get_water_hgt(koord(x, y)));
                for (uint8 i = 0; i < plan->get_boden_count(); i++) {
                    const grund_t* gr = plan->get_boden_bei(i);
                    d.mix((uint64)gr->get_typ() << 16 | (uint64)gr->get_grund_hang() << 8 |
                          (uint8)gr->get_pos().z);
                    for (uint8 j = 0; j < gr->get_top(); j++) {
                        const obj_t* obj = gr->obj_bei(j);
                        d.mix((uint64)obj->get_typ() << 16 | (uint64)(uint8)obj->get_xoff() << 8 |
                              (uint8)obj->get_yoff());
                        d.mix(obj->get_name());
                    }
                }
            }
        for (const stadt_t* city : world.get_cities()) {
            d.mix(city->get_name());
            d.mix((uint64)(uint16)city->get_pos().x << 16 | (uint16)city->get_pos().y);
            d.mix((uint64)city->get_einwohner());
            d.mix((uint64)city->get_buildings().get_count());
        }
        for (const fabrik_t* f : world.get_fab_list()) {
            d.mix(f->get_desc()->get_name());
            d.mix((uint64)(uint16)f->get_pos().x << 16 | (uint16)f->get_pos().y);
            for (koord k : f->get_lieferziele()) d.mix((uint64)(uint16)k.x << 16 | (uint16)k.y);
        }
        d.mix((uint64)get_random_seed());
        return d.v;
    }
};

TEST_F(world_identity_test, a_seed_gives_the_recorded_world) {
    generate();
    ASSERT_EQ(world.get_cities().get_count(), 27u);
    const uint64 world_now = world_digest();
    const char* how =
        "\nThe generated world differs from the one recorded. If the change is a deliberate one to "
        "what generation builds, record the new digest: set WORLD_DIGEST in "
        "tests/jorworld_identity_test.cc to the value printed here (one run of this test) and say "
        "so in the commit. Otherwise the change altered the world by mistake.";
    EXPECT_EQ(world_now, WORLD_DIGEST) << std::hex << "world digest 0x" << world_now << how;
}

// The roads between the towns are searched ahead on the worker threads: on one thread, with
// every search in turn, the world is the same.
TEST_F(world_identity_test, one_thread_gives_the_same_world) {
    env_t::num_threads = 1;
    generate();
    const uint64 world_now = world_digest();
    EXPECT_EQ(world_now, WORLD_DIGEST) << std::hex << "world digest on one thread 0x" << world_now;
    EXPECT_EQ(town_phase_times_t::last().rounds, 0u);
    EXPECT_EQ(town_phase_times_t::last().searches_ahead, 0u);
}

// The figures of the towns phase add up: on four threads the shortcuts the walk takes were
// searched ahead, the joining roads alone, and the parts lie within the whole.
TEST_F(world_identity_test, the_towns_phase_accounts_for_its_parts_and_searches) {
    const auto start = std::chrono::steady_clock::now();
    generate();
    const double whole =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const town_phase_times_t& t = town_phase_times_t::last();
    EXPECT_GT(t.roads_built, 0u);
    EXPECT_GT(t.rounds, 0u);
    EXPECT_GT(t.answers_used, 0u);
    EXPECT_GE(t.searches_ahead, t.answers_used + t.answers_dropped);
    EXPECT_LE(t.dropped_between, t.answers_dropped);
    // The joining roads are searched one by one on the main thread.
    EXPECT_GT(t.searches_main, 0u);
    EXPECT_LE(t.roads_built, t.searches_main + t.answers_used);
    const double parts = t.founding_ms + t.growth_ms + t.connect_ms + t.shortcut_ms;
    for (double part : {t.founding_ms, t.growth_ms, t.connect_ms, t.shortcut_ms}) EXPECT_GE(part, 0.0);
    EXPECT_LE(parts, whole);
    EXPECT_LE(t.rounds_ms, t.shortcut_ms);
    EXPECT_LE(t.busy_ms, t.rounds_ms * 4 + 1.0);
    EXPECT_GE(t.tail_ms, 0.0);
    EXPECT_LE(t.tail_ms, t.rounds_ms);
    EXPECT_GT(t.join_search_ms, 0.0);
    EXPECT_LE(t.join_search_ms, t.connect_ms);
    EXPECT_GE(t.refresh_ms, 0.0);
    EXPECT_LE(t.refresh_ms + t.rounds_ms, t.shortcut_ms);
}

// Other team sizes cut the searches ahead into other batches: the world stays the same.
TEST_F(world_identity_test, two_threads_give_the_same_world) {
    env_t::num_threads = 2;
    generate();
    const uint64 world_now = world_digest();
    EXPECT_EQ(world_now, WORLD_DIGEST) << std::hex << "world digest on two threads 0x" << world_now;
}

TEST_F(world_identity_test, eight_threads_give_the_same_world) {
    env_t::num_threads = 8;
    generate();
    const uint64 world_now = world_digest();
    EXPECT_EQ(world_now, WORLD_DIGEST) << std::hex << "world digest on eight threads 0x" << world_now;
}

} // namespace
