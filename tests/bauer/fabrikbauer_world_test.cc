// Industry of a generated world with the whole demo set: chains with linked suppliers and
// attractions, the same on every run of one seed, with the same number of draws.
#include <gtest/gtest.h>
#include <string>

#include "../demo_pakset.h"
#include "../world_fixture.h"
#include "bauer/fabrikbauer.h"
#include "descriptor/reader/obj_reader.h"
#include "jorfab.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"

namespace {

class factory_world_demo_test : public world_test_t {
protected:
    uint8 saved_river_types = env_t::river_types;

    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }
    void SetUp() override {
        world_test_t::SetUp();
        env_t::river_types = 0;
    }
    void TearDown() override {
        env_t::river_types = saved_river_types;
        world.destroy();
        factory_builder_t::new_world();
        world_test_t::TearDown();
    }

    // The factories of a new world (kind, place and consumers), and the draws its creation took.
    std::string make(uint32& draws) {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(96);
        s.set_size_y(96);
        s.set_map_number(5);
        s.set_city_count(2);
        s.set_factory_count(6);
        s.set_tourist_attractions(2);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        draws = get_random_seed();
        std::string out;
        for (const fabrik_t* f : world.get_fab_list()) {
            out += std::string(f->get_desc()->get_name()) + f->get_pos().get_str() + ">";
            for (koord k : f->get_lieferziele()) out += k.get_str();
            out += " ";
        }
        return out;
    }
};

} // namespace

TEST_F(factory_world_demo_test, a_seed_gives_the_same_linked_chains_every_time) {
    uint32 first_state = 0, second_state = 0;
    const std::string first = make(first_state);
    ASSERT_GE(world.get_fab_list().get_count(), 2u);
    // Every producer delivers somewhere in the chain it was built for.
    for (const fabrik_t* f : world.get_fab_list()) {
        if (f->get_desc()->get_product_count() > 0) {
            EXPECT_FALSE(f->get_lieferziele().empty()) << f->get_desc()->get_name();
        }
    }
    world.destroy();
    const std::string second = make(second_state);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first_state, second_state) << "the generator ends in the same state: the same draws";
}
