// The factory tools: a land chain ignoring climates in a random layout, the start production
// scaled to the month's length, and linking and unlinking two factories.
#include "bauer/factory_kit.h"

#include "jorfab.h"
#include "jortool_build_factory.h"
#include "jortool_build_land_chain.h"
#include "jortool_link_factory.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

// The fixture adds a coal mine and a works that consumes its coal, and each test runs a factory
// tool as the public service, then reads the result from the world: the factories built, their
// production, their links or the balance. Tools answer null for success, an empty text for a
// silent refusal and a message otherwise. The month length is changed by one test, so it is saved
// in SetUp and put back before the base class tears the world down.
class factory_tools_test : public factory_world_test {
protected:
    uint32 saved_shift = 0;
    void SetUp() override {
        factory_world_test::SetUp();
        saved_shift = world.get_ticks_per_world_month_shift();
        world.get_settings().set_min_factory_spacing(1);
        world.get_settings().set_max_factory_spacing_percentage(0);
        world.get_settings().set_max_factory_spacing(12);
        world.get_settings().set_crossconnect_factor(0);
        factory_builder_t::new_world();
        // Both only in arctic climate; the map is temperate.
        factory_def_t mine;
        // The works needs coal and the mine is what supplies it, so founding a chain for the works
        // has to bring a mine along.
        mine.name = "Mine";
        mine.outputs = {coal};
        mine.climates = 1 << arctic_climate;
        add_factory(mine);
        factory_def_t works;
        works.name = "Works";
        works.inputs = {coal};
        works.climates = 1 << arctic_climate;
        works.layouts = 2;
        // Two squares wide: unrotated at (8,8) it also covers (9,8), which the link test clicks.
        works.sx = 2;
        add_factory(works);
    }
    void TearDown() override {
        world.set_ticks_per_world_month_shift(saved_shift);
        factory_world_test::TearDown();
    }
    player_t* service() { return world.get_public_player(); }
    sint64 cash() { return service()->get_finance()->get_account_balance(); }
    // Takes the height from the ground, so the position given to a tool matches the real square.
    koord3d at(sint16 x, sint16 y) { return ground(x, y)->get_pos(); }
    template <class T>
    const char* use(const char* param, koord3d pos, uint8 flags = 0) {
        // A fresh tool for each call carries nothing over from the last one. Flags and parameter
        // must be set before work, which reads them.
        T tool;
        tool.flags = flags;
        tool.set_default_param(param);
        return tool.work(service(), pos);
    }
};

TEST_F(factory_tools_test, a_land_chain_with_1_and_hash_ignores_the_climates) {
    // The leading digit says whether climates are ignored, and # asks for a random layout. With 0
    // the arctic-only works finds no place on the temperate map, and nothing may remain standing.
    EXPECT_STREQ(use<tool_build_land_chain_t>("0#,Works", at(10, 10)), "No suitable ground!");
    EXPECT_TRUE(built("Works").empty());
    const sint64 before = cash();
    ASSERT_EQ(use<tool_build_land_chain_t>("1#,Works", at(10, 10)), nullptr);
    ASSERT_EQ(built("Works").size(), 1u);
    ASSERT_EQ(built("Mine").size(), 1u);
    EXPECT_EQ(built("Works")[0]->get_pos().get_2d(), koord(10, 10));
    // This result depends on the random numbers drawn before it, so an added draw earlier in the
    // test or fixture can change it.
    EXPECT_EQ(built("Works")[0]->get_rotate(), 0) << "two layouts: the random draw gives the first";
    // Two factories are founded, so the amount is booked twice. The setting carries its own sign
    // and is therefore added.
    EXPECT_EQ(cash(), before + 2 * world.get_settings().get_cst_multiply_found_industry());
    EXPECT_STREQ(use<tool_build_land_chain_t>("1#,Nowhere", at(4, 4)), "");
    EXPECT_STREQ(use<tool_build_land_chain_t>("1#,Works", koord3d::invalid), "");
}

TEST_F(factory_tools_test, the_start_production_follows_the_month_length) {
    struct {
        uint32 shift;
        const char* param;
        // The parameter is one climate digit, one rotation digit, then the production for shift
        // 18; the expected base is production * 2^(18 - shift). So 100 at shift 20 gives 100 / 4 =
        // 25, and 50 at shift 17 gives 50 * 2 = 100.
        sint32 base;
    } const cases[] = {{18, "10100,Mine", 100}, {20, "10100,Mine", 25}, {17, "1050,Mine", 100}};
    sint16 x = 2;
    for (const auto& c : cases) {
        world.set_ticks_per_world_month_shift(c.shift);
        ASSERT_EQ(use<tool_build_factory_t>(c.param, at(x, 2)), nullptr) << c.shift;
        const fabrik_t* fab = fabrik_t::get_fab(koord(x, 2));
        ASSERT_NE(fab, nullptr);
        EXPECT_EQ(fab->get_base_production(), c.base) << c.shift;
        // The next mine goes four squares on, so each case has its own site and lookup.
        x += 4;
    }
}

TEST_F(factory_tools_test, the_link_tool_links_and_with_ctrl_unlinks) {
    fabrik_t* mine = factory_builder_t::build_factory(nullptr, factory_builder_t::get_desc("Mine"), -1, 0,
                                                      at(2, 2), service());
    fabrik_t* works = factory_builder_t::build_factory(nullptr, factory_builder_t::get_desc("Works"), -1, 0,
                                                       at(8, 8), service());
    ASSERT_TRUE(mine && works);
    tool_link_factory_t tool;
    // The link takes two clicks on the same tool object: the first sets the start and its result
    // is dropped, the second links or unlinks and gives the answer. init comes first to forget an
    // earlier start, and the flags are set before each click so both carry the same ones.
    auto link = [&](koord3d a, koord3d b, uint8 flags) {
        tool.init(service());
        tool.flags = flags;
        tool.work(service(), a);
        tool.flags = flags;
        return tool.work(service(), b);
    };
    EXPECT_EQ(link(at(2, 2), at(9, 8), tool_t::WFL_CTRL), nullptr) << "nothing to unlink";
    EXPECT_FALSE(works->get_suppliers().is_contained(mine->get_pos().get_2d()));
    // Backwards: the mine cannot take the works, so the works takes the mine.
    EXPECT_EQ(link(at(8, 8), at(2, 2), 0), nullptr);
    // A link is held at both ends, as supplier in the works and as target in the mine, so linking
    // and unlinking must change both lists.
    EXPECT_TRUE(works->get_suppliers().is_contained(mine->get_pos().get_2d()));
    EXPECT_TRUE(mine->get_lieferziele().is_contained(works->get_pos().get_2d()));
    EXPECT_EQ(link(at(2, 2), at(9, 8), tool_t::WFL_CTRL), nullptr);
    EXPECT_FALSE(works->get_suppliers().is_contained(mine->get_pos().get_2d()));
    EXPECT_FALSE(mine->get_lieferziele().is_contained(works->get_pos().get_2d()));
    EXPECT_STREQ(link(at(2, 2), at(3, 3), 0), "") << "no factory at the end";
    EXPECT_STREQ(link(at(8, 8), at(9, 8), 0), "") << "the same factory";
}

} // namespace
