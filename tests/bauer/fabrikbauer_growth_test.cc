// Industry growth: completing the newest consumer, the electricity share choosing the kind of
// a new chain, a pak set without consumers, and land attractions.
#include "factory_kit.h"

#include "bauer/hausbauer.h"
#include "display/colors.h"
#include "jormesg.h"
#include "jorfab.h"
#include "utils/log_capture.h"

namespace {

// Runs the builder's growth calls on a flat 32 x 32 map and checks the number they return, the
// factories then standing, the random draws and the news. The fixture relaxes the spacing so that
// small maps have room. Each test registers its own kinds, places some factories by hand where it
// needs a starting state, then calls increase_industry_density or distribute_attractions. Which
// input or kind gets served depends on the links and demands set before that call.
class industry_growth_test : public factory_world_test {
protected:
    void SetUp() override {
        factory_world_test::SetUp();
        world.get_settings().set_min_factory_spacing(1);
        world.get_settings().set_max_factory_spacing_percentage(0);
        world.get_settings().set_max_factory_spacing(12);
        world.get_settings().set_crossconnect_factor(0);
        // Keep this last: flat() in the base SetUp has called it already, but before the spacing
        // above was set.
        factory_builder_t::new_world();
    }
    // A kind with an output and no input, so a chain ends at it.
    void producer(const char* name, const goods_desc_t* out) {
        factory_def_t f;
        f.name = name;
        f.outputs = {out};
        add_factory(f);
    }
    // Builds a single factory without its suppliers; a test that wants a link adds it itself with
    // add_lieferziel.
    fabrik_t* put(const char* name, koord k) {
        return factory_builder_t::build_factory(nullptr, factory_builder_t::get_desc(name), -1, 0,
                                                ground(k.x, k.y)->get_pos(), world.get_public_player());
    }
};

} // namespace

TEST_F(industry_growth_test, the_newest_consumer_is_completed_one_input_at_a_time) {
    producer("Mine", coal);
    producer("Farm", grain);
    producer("Wood Yard", wood);
    factory_def_t works;
    works.name = "Works";
    works.inputs = {coal, grain, wood};
    add_factory(works);
    fabrik_t* consumer = put("Works", koord(16, 16));
    // Only its first input is supplied: the second gets a chain, and the call ends there.
    put("Mine", koord(2, 2))->add_lieferziel(koord(16, 16));
    // The 1 is the Farm alone, as the Works and the Mine already stood.
    EXPECT_EQ(factory_builder_t::increase_industry_density(false), 1);
    ASSERT_EQ(built("Farm").size(), 1u);
    EXPECT_TRUE(built("Wood Yard").empty());
    // The Mine linked by hand and the Farm linked by the growth call.
    EXPECT_EQ(consumer->get_suppliers().get_count(), 2u);
    // Now the third input is the highest supplied one: nothing is left to complete.
    EXPECT_EQ(factory_builder_t::increase_industry_density(false), 1);
    // Two open inputs took two calls, with one factory built by each.
    EXPECT_EQ(built("Wood Yard").size(), 1u);
}

// Inputs 1 and 3 are supplied and 2 is not. Completion does not go back to the gap: the call
// returns 2, for a new Works and its Mine, and no Farm appears although grain is still lacking.
TEST_F(industry_growth_test, a_gap_before_a_supplied_input_starts_a_new_chain) {
    producer("Mine", coal);
    producer("Farm", grain);
    producer("Wood Yard", wood);
    factory_def_t works;
    works.name = "Works";
    works.inputs = {coal, grain, wood};
    add_factory(works);
    put("Works", koord(16, 16));
    put("Mine", koord(2, 2))->add_lieferziel(koord(16, 16));
    put("Wood Yard", koord(28, 2))->add_lieferziel(koord(16, 16));
    EXPECT_EQ(built("Works").size(), 1u);
    // A new chain: a second Works with a supplier for its first input.
    EXPECT_EQ(factory_builder_t::increase_industry_density(false), 2);
    EXPECT_EQ(built("Works").size(), 2u);
    EXPECT_TRUE(built("Farm").empty());
}

TEST_F(industry_growth_test, electricity_share_chooses_power_plants_first) {
    factory_def_t plant;
    // The name matters: it is what makes this kind an electricity producer.
    plant.name = "Coal Power Plant";
    add_factory(plant);
    factory_def_t shop;
    shop.name = "Shop";
    add_factory(shop);
    // The wanted share is 50 per mille. The factories below give 33, so the next kind has to be a
    // power plant.
    world.get_settings().set_electric_promille(50);
    // Ten plants of 10240 each make 102400, which is 100 after a shift by 10 bits.
    for (int i = 0; i < 10; i++)
        put("Coal Power Plant", koord((sint16)(2 + 2 * i), 2))->scaled_electric_demand = 10240;
    put("Shop", koord(2, 28))->scaled_electric_demand = 3000 << 10;
    log_capture_t log;
    EXPECT_EQ(factory_builder_t::increase_industry_density(false), 1);
    // The total reads 3001, one more than the shop's 3000, and the plants are not in it: 100 *
    // 1000 / 3001 = 33.
    EXPECT_NE(log.text().find("production of electricity/total production is 100/3001 (33 o/oo)"),
              std::string::npos);
    EXPECT_EQ(built("Coal Power Plant").size(), 11u);
}

TEST_F(industry_growth_test, without_end_consumers_two_passes_find_nothing) {
    // The Mine takes no goods, so it cannot be the consumer that starts a chain.
    producer("Mine", coal);
    log_capture_t log;
    random_draws_t draws(3);
    EXPECT_EQ(factory_builder_t::increase_industry_density(true), 0);
    EXPECT_NE(log.text().find("No suitable city industry found => pak missing something?"),
              std::string::npos);
    EXPECT_EQ(draws.count(), 0) << "no candidate, no draw";
    EXPECT_TRUE(built("Mine").empty());
}

TEST_F(industry_growth_test, attractions_are_scattered_on_free_land) {
    // No land attraction: nothing at all, no draw.
    {
        random_draws_t draws(3);
        // Runs before any attraction is registered, so there is nothing to choose from.
        factory_builder_t::distribute_attractions(5);
        EXPECT_EQ(draws.count(), 0);
    }
    building_def_t d;
    d.name = "Castle";
    d.type = building_desc_t::attraction_land;
    d.climates = 0xFFFE;
    // 2 x 2: no origin fits in the last row or column, which spacing never marks.
    d.sx = d.sy = 2;
    add_building(d);
    factory_builder_t::distribute_attractions(0);
    EXPECT_EQ(world.get_attraction_count(), 0u);
    factory_builder_t::distribute_attractions(3);
    // Three castles of 2 x 2 tiles count as 12.
    EXPECT_EQ(world.get_attraction_count(), 3u * 4u) << "the world lists each tile";
    // A map full of factories' spacing: every attempt fails, and the call gives up.
    world.get_settings().set_min_factory_spacing(4);
    for (sint16 y = 0; y < 32; y += 4)
        for (sint16 x = 0; x < 32; x += 4) {
            // A temporary that never joins the world's list; only its marks in the occupancy map
            // outlast the loop body.
            fabrik_t f(koord3d(x, y, 0), nullptr, nullptr, -1);
            // With no kind to take a size from, the area is set by hand. Spacing 4 around one tile
            // reaches 4 tiles each way, so steps of 4 leave no gap: the last one, at 28, covers 24
            // up to the edge.
            f.set_area(koord3d(x, y, 0), koord(1, 1));
            factory_builder_t::add_factory_to_fab_map(&world, &f);
        }
    const uint32 before = world.get_attraction_count();
    factory_builder_t::distribute_attractions(5);
    EXPECT_EQ(world.get_attraction_count(), before);
}

TEST_F(industry_growth_test, one_seed_twice_gives_the_same_industry_and_draws) {
    producer("Mine", coal);
    producer("Farm", grain);
    factory_def_t works;
    works.name = "Works";
    works.inputs = {coal, grain};
    works.productivity = 50;
    add_factory(works);
    auto run = [&](int& draws) {
        flat(32, 32);
        // Seeded after flat(), so both runs enter the loop with the same generator state.
        random_draws_t counter(21);
        for (int i = 0; i < 3; i++) factory_builder_t::increase_industry_density(false);
        draws = counter.count();
        std::string where;
        // Kind and place in list order, so a different building order fails the comparison too.
        for (const fabrik_t* f : world.get_fab_list()) where += f_name(f) + f->get_pos().get_str() + " ";
        return where;
    };
    int d1 = 0, d2 = 0;
    const std::string first = run(d1);
    EXPECT_EQ(run(d2), first);
    EXPECT_EQ(d1, d2);
    // The second run rebuilt the map, so these counts are of that run alone.
    EXPECT_GE(built("Works").size(), 1u);
    EXPECT_GE(built("Farm").size(), 1u) << "the second input was completed";
}

TEST_F(industry_growth_test, a_new_chain_is_told_in_the_news_when_asked) {
    producer("Mine", coal);
    factory_def_t works;
    works.name = "Works";
    works.inputs = {coal};
    add_factory(works);
    const uint32 before = world.get_message()->get_count();
    EXPECT_EQ(factory_builder_t::increase_industry_density(false), 2);
    EXPECT_EQ(world.get_message()->get_count(), before) << "not asked";
    // An empty map again, so that the Works found below is the one in the news.
    flat(32, 32);
    const uint32 start = world.get_message()->get_count();
    EXPECT_EQ(factory_builder_t::increase_industry_density(true), 2);
    ASSERT_EQ(world.get_message()->get_count(), start + 1);
    const message_t::node& news = world.get_message()->get_message(0);
    EXPECT_STREQ(news.msg, "New factory chain\nfor Works near\nnowhere built with\n2 factories.");
    EXPECT_EQ(news.get_type_shed(), (sint32)message_t::industry);
    EXPECT_EQ(news.color, color_idx_to_rgb(209));
    // The news points at the consumer, not at its Mine.
    EXPECT_EQ(news.pos, built("Works")[0]->get_pos().get_2d());
}
