// The house and rotation tools: a dragged rectangle with a list of buildings, layouts fixed or
// turned once, the list's network form, and turning buildings by one or two layouts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "bauer/hausbauer.h"
#include "jortool_build_house.h"
#include "network/memory_rw.h"
#include "obj/gebaeude.h"
#include "player/ai_kit.h"
#include "utils/jorrandom.h"

namespace {

// Places and turns buildings through the house and rotation tools on small flat maps and reads
// layouts, owners and costs back. The four buildings differ in footprint, and so in what a turn
// changes: Statue and Fountain keep the default size, Gate is two by one and Tower two by two. The
// house tool is fetched, not built, by house_tool, so a test that gives it a list and a parameter
// takes them back at the end. The network test uses tools of its own and passes bytes between
// them.
class building_tools_test : public ai_tools_test {
protected:
    const building_desc_t* statue = nullptr;
    const building_desc_t* fountain = nullptr;
    const building_desc_t* gate = nullptr;
    const building_desc_t* tower = nullptr;

    void SetUp() override {
        ai_tools_test::SetUp();
        // One definition is reused, so a field set for one building carries on to the next: Tower
        // keeps the sx = 2 and the four layouts of Gate and adds sy = 2, which makes it square.
        // Reordering the blocks would change the buildings.
        building_def_t d;
        d.type = building_desc_t::attraction_land;
        d.name = "Statue";
        statue = add(d);
        d.name = "Fountain";
        fountain = add(d);
        d.name = "Gate";
        d.sx = 2;
        d.layouts = 4;
        gate = add(d);
        d.name = "Tower";
        d.sy = 2;
        tower = add(d);
        // The fixed seed makes random picks repeatable; the check that a rectangle holds both
        // kinds of building depends on it.
        setjorrand(4711, 0xFFFFFFFFu);
    }
    tool_build_house_t* house_tool() const {
        return static_cast<tool_build_house_t*>(general(tool_t::TOOL_BUILD_HOUSE));
    }
    const gebaeude_t* building_at(sint16 x, sint16 y) const {
        return static_cast<const gebaeude_t*>(surface(x, y)->find_building());
    }
    // Dereferences the building without a check, so call it just where one must stand.
    int layout_at(sint16 x, sint16 y) const { return building_at(x, y)->get_tile()->get_layout(); }
    static vector_tpl<const building_desc_t*> list(std::initializer_list<const building_desc_t*> descs) {
        vector_tpl<const building_desc_t*> v;
        for (const building_desc_t* d : descs) v.append(d);
        return v;
    }
};

TEST_F(building_tools_test, a_rectangle_places_one_listed_building_a_square) {
    terrain(flat(10, 10));
    tool_build_house_t* tool = house_tool();
    tool->set_buildings(list({statue, fountain}));
    tool->set_default_param("10Statue");
    tool->init(ai);
    const sint64 cash = ai->get_finance()->get_account_balance();
    tool->flags = tool_t::WFL_CTRL;
    EXPECT_EQ(tool->work(ai, at(2, 2)), nullptr) << "Ctrl starts a rectangle";
    EXPECT_EQ(building_at(2, 2), nullptr);
    // Ctrl matters at the first click, where it opens the rectangle; the second click closes it
    // without the key.
    tool->flags = 0;
    EXPECT_EQ(tool->work(ai, at(4, 3)), nullptr);
    int statues = 0;
    for (sint16 x = 2; x <= 4; x++) {
        for (sint16 y = 2; y <= 3; y++) {
            ASSERT_NE(building_at(x, y), nullptr) << x << "," << y;
            const building_desc_t* desc = building_at(x, y)->get_tile()->get_desc();
            EXPECT_TRUE(desc == statue || desc == fountain);
            statues += desc == statue;
            EXPECT_EQ(building_at(x, y)->get_owner(), public_player);
        }
    }
    // One to five statues on six squares mean that both kinds were drawn from the list, and that
    // the Statue in the parameter was not simply repeated.
    EXPECT_GT(statues, 0);
    EXPECT_LT(statues, 6);
    // Fountain shares Statue's definition except for the name, so six statue prices fit whatever
    // the mix. The company pays although the public service owns the buildings.
    EXPECT_EQ(ai->get_finance()->get_account_balance(), cash - 6 * statue->get_price(world->get_settings()));
    EXPECT_EQ(building_at(5, 3), nullptr);
    tool->set_buildings(list({}));
    tool->set_default_param(nullptr);
}

TEST_F(building_tools_test, a_fixed_layout_never_turns_a_random_one_turns_once) {
    // Only a 1 x 2 footprint fits at (0, 0): a wall of statues at (1, 0) and (1, 1).
    terrain(flat(2, 3));
    hausbauer_t::build(public_player, at(1, 0), 0, statue);
    hausbauer_t::build(public_player, at(1, 1), 0, statue);
    // The second character is the layout. 0 and 2 lay Gate along x and need (1, 0), where a statue
    // stands; 1 lays it along y over (0, 0) and (0, 1).
    EXPECT_STREQ(work(tool_t::TOOL_BUILD_HOUSE, ai, at(0, 0), "00Gate"), "No suitable ground!");
    EXPECT_STREQ(work(tool_t::TOOL_BUILD_HOUSE, ai, at(0, 0), "02Gate"), "No suitable ground!");
    ASSERT_EQ(work(tool_t::TOOL_BUILD_HOUSE, ai, at(0, 0), "01Gate"), nullptr);
    EXPECT_EQ(layout_at(0, 1), 1);
    hausbauer_t::remove(nullptr, const_cast<gebaeude_t*>(building_at(0, 0)));
    ASSERT_EQ(building_at(0, 0), nullptr);
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(work(tool_t::TOOL_BUILD_HOUSE, ai, at(0, 0), "0#Gate"), nullptr) << i;
        // Layouts 1 and 3 both run along y. A draw of 0 or 2 does not fit and is turned once to an
        // odd layout, so the remainder is 1 whatever was drawn.
        EXPECT_EQ(layout_at(0, 0) % 2, 1);
        hausbauer_t::remove(nullptr, const_cast<gebaeude_t*>(building_at(0, 0)));
    }
    EXPECT_STREQ(work(tool_t::TOOL_BUILD_HOUSE, ai, at(0, 0), "00Nothing"), "");
}

TEST_F(building_tools_test, the_list_travels_with_the_command_and_bad_counts_leave_it_empty) {
    uint8 buf[256];
    tool_build_house_t sender;
    sender.set_buildings(list({statue, gate}));
    memory_rw_t out(buf, sizeof(buf), true);
    sender.rdwr_custom_data(&out);
    ASSERT_FALSE(out.is_overflow());

    tool_build_house_t receiver;
    memory_rw_t in(buf, out.get_current_index(), false);
    receiver.rdwr_custom_data(&in);
    ASSERT_EQ(receiver.get_buildings().get_count(), 2u);
    EXPECT_EQ(receiver.get_buildings()[0], statue);
    EXPECT_EQ(receiver.get_buildings()[1], gate);

    // A count beyond the buildings there are, or beyond the bytes sent.
    const uint32 header = 1 + 2 + 2 + 1;
    // 3 is no more than the buildings known, since the fixture alone adds four, but two entries
    // were sent, so the data ends too soon.
    for (uint32 count : {hausbauer_t::get_desc_count() + 1, 3u}) {
        uint32 c = count;
        memory_rw_t patch(buf + header, 4, true);
        patch.rdwr_long(c);
        tool_build_house_t bad;
        // Starting with Fountain shows that a refused read empties the list and does not keep the
        // former one.
        bad.set_buildings(list({fountain}));
        memory_rw_t read(buf, out.get_current_index(), false);
        bad.rdwr_custom_data(&read);
        EXPECT_TRUE(bad.get_buildings().empty()) << count;
    }
}

TEST_F(building_tools_test, rotation_steps_by_the_footprint) {
    terrain(flat(10, 10));
    hausbauer_t::build(public_player, at(2, 2), 0, gate);
    hausbauer_t::build(public_player, at(6, 2), 0, tower);
    hausbauer_t::build(other_company(), at(2, 6), 0, tower);
    ASSERT_EQ(work(tool_t::TOOL_ROTATE_BUILDING, public_player, at(3, 2), ""), nullptr);
    // A single step would swap the sides of the two by one Gate and need other tiles; 0 to 2 keeps
    // the same two. The click was on its second tile, and both tiles must turn.
    EXPECT_EQ(layout_at(2, 2), 2) << "an oblong building moves two layouts on";
    EXPECT_EQ(layout_at(3, 2), 2);
    ASSERT_EQ(work(tool_t::TOOL_ROTATE_BUILDING, public_player, at(6, 2), ""), nullptr);
    // A two by two footprint covers the same tiles in any layout, so one step is enough. The
    // corner opposite the click is read to show that the turn reached beyond the clicked tile.
    EXPECT_EQ(layout_at(7, 3), 1) << "a square one moves one";
    EXPECT_STREQ(work(tool_t::TOOL_ROTATE_BUILDING, ai, at(2, 6), ""),
                 "Das Feld gehoert\neinem anderen Spieler\n");
    EXPECT_EQ(layout_at(2, 6), 0);
    EXPECT_EQ(work(tool_t::TOOL_ROTATE_BUILDING, ai, at(8, 8), ""), nullptr) << "no building";
}

} // namespace
