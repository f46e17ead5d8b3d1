// The scenario's rules without a script: storing and ordering rules, whole-tool and box checks
// for every company and way type, quarter turns, the listing and rules read from bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "jorworld.h"

namespace {

// A scenario on a network client: rules only, no script is asked.
class ruled_scenario_t : public scenario_t {
public:
    // The base class gets the world first, then the state is set by hand, because these tests load
    // no script. The default state makes the rules count. The last check test passes INACTIVE to
    // show the same rules being ignored.
    explicit ruled_scenario_t(karte_t* welt, uint16 state = SCRIPTED_NETWORK) : scenario_t(welt) {
        what_scenario = state;
    }
};

class scenario_rules_test : public ::testing::Test {
protected:
    // The world is declared before the scenario because the scenario is built with its address.
    // Members are destroyed in reverse order, so the world also outlives the scenario.
    karte_t world;
    ruled_scenario_t scen{&world};

    void SetUp() override { world.init_tiles(8, 8); }

    // Creates the company on first use, so a test can ask for a number without preparing it. Later
    // calls with the same number return the existing company.
    const player_t* p(uint8 nr) {
        if (!world.get_player(nr)) world.init_new_player(nr, player_t::HUMAN);
        return world.get_player(nr);
    }
};

TEST_F(scenario_rules_test, whole_tool_rules_by_company_and_way_type) {
    // Company number 15 in a rule stands for every company, and a rule made by forbid_tool also
    // covers every way type. The other two rules narrow one side each: tool 9 by company and way
    // type, tool 11 by way type only.
    scen.forbid_tool(15, 7);
    scen.forbid_way_tool(3, 9, (waytype_t)2);
    scen.forbid_way_tool(15, 11, (waytype_t)1);
    // Each row is one question. Tool 9 is refused only when both parts fit: company 3 with way
    // type 2 is refused, while company 4 with way type 2, or no company at all, is allowed. The
    // last row asks for tool 8, which has no rule.
    const struct {
        uint8 player; // 15: no company
        uint16 tool;
        sint16 wt;
        bool allowed;
    } cases[] = {
        {0, 7, -1, false}, {3, 7, 2, false},  {15, 7, -1, false}, // every company, every way type
        {3, 9, 2, false},  {3, 9, -1, true},  {3, 9, 1, true},    // only company 3 with way type 2
        {4, 9, 2, true},   {15, 9, 2, true},                      //
        {5, 11, 1, false}, {5, 11, -1, true}, {5, 11, 2, true},   // asked with -1: only -1 rules count
        {0, 8, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "player " << (int)c.player << " tool " << c.tool << " wt " << c.wt);
        // A question without a company is asked with a null player, so 15 is never passed to p(),
        // which would try to create that company.
        EXPECT_EQ(scen.is_tool_allowed(c.player == 15 ? nullptr : p(c.player), c.tool, c.wt), c.allowed);
    }
    // Lifting a rule takes the same company and tool it was made with. Tool 7 then becomes usable
    // again for company 0, which had been covered only through the rule for every company.
    scen.allow_tool(15, 7);
    EXPECT_TRUE(scen.is_tool_allowed(p(0), 7, -1));
    EXPECT_TRUE(scen.get_need_toolbar_update());
}

TEST_F(scenario_rules_test, boxes_refuse_inside_with_their_text) {
    // The corners are given in the wrong order on purpose. The stored box has the smaller x and y
    // in pos_nw and the larger in pos_se, here (10,12) and (20,25). A rectangle has no heights of
    // its own, so it gets the full sint8 range from -128 to 127.
    scen.forbid_way_tool_rect(15, 14, (waytype_t)1, koord(20, 25), koord(10, 12), "Not in the park");
    ASSERT_EQ(scen.get_rules().size(), 1u);
    const scenario_t::forbidden_t& r = *scen.get_rules()[0];
    EXPECT_EQ(r.pos_nw, koord(10, 12));
    EXPECT_EQ(r.pos_se, koord(20, 25));
    EXPECT_EQ(r.hmin, -128);
    EXPECT_EQ(r.hmax, 127);
    EXPECT_FALSE(scen.get_need_toolbar_update()) << "a box does not change the toolbars";

    // Both corners belong to the box, so (10,12) and (20,25) are refused and (21,25), one column
    // further, is free. The height of -5 changes nothing for a rectangle.
    EXPECT_STREQ(scen.is_work_allowed_here(p(2), 14, 1, koord3d(10, 12, 0)), "Not in the park");
    EXPECT_STREQ(scen.is_work_allowed_here(p(2), 14, 1, koord3d(20, 25, -5)), "Not in the park");
    EXPECT_EQ(scen.is_work_allowed_here(p(2), 14, 1, koord3d(21, 25, 0)), nullptr);
    EXPECT_EQ(scen.is_work_allowed_here(p(2), 14, 2, koord3d(15, 15, 0)), nullptr) << "other way type";
    // Asking without a way type does not meet a rule made for way type 1, just as with whole-tool
    // rules.
    EXPECT_EQ(scen.is_work_allowed_here(p(2), 14, -1, koord3d(15, 15, 0)), nullptr);
    EXPECT_TRUE(scen.is_tool_allowed(p(2), 14, 1)) << "a box leaves the tool usable elsewhere";

    // a cube from heights 5 and -2, without text: a silent refusal inside its heights
    scen.forbid_way_tool_cube(4, 14, (waytype_t)-1, koord3d(1, 1, 5), koord3d(3, 3, -2), nullptr);
    const auto& rules = scen.get_rules();
    // The list is kept sorted, so the position of the new rule does not follow from the order of
    // adding. It is found by its company number, which no other rule here has.
    const auto cube =
        std::find_if(rules.begin(), rules.end(), [](const auto& x) { return x->player_nr == 4; });
    ASSERT_NE(cube, rules.end());
    EXPECT_EQ((*cube)->hmin, -2);
    EXPECT_EQ((*cube)->hmax, 5);
    // The two results differ in meaning: an empty string refuses without a message, a null pointer
    // allows. Height 5 is still inside the cube and 6 is above it. The rule has way type -1, so it
    // also answers a question about way type 3.
    EXPECT_STREQ(scen.is_work_allowed_here(p(4), 14, 3, koord3d(2, 2, 5)), "");
    EXPECT_EQ(scen.is_work_allowed_here(p(4), 14, 3, koord3d(2, 2, 6)), nullptr);
    EXPECT_EQ(scen.is_work_allowed_here(p(5), 14, 3, koord3d(2, 2, 0)), nullptr);
}

TEST_F(scenario_rules_test, boxes_are_matched_as_whole_boxes_and_the_first_added_wins) {
    // The first and third boxes overlap from (2,2) to (4,4). Tile (3,3) lies in both and gets the
    // text of the box added earlier, while (5,5) lies only in the later one.
    scen.forbid_way_tool_rect(15, 5, (waytype_t)-1, koord(0, 0), koord(4, 4), "first");
    scen.forbid_way_tool_rect(15, 5, (waytype_t)-1, koord(0, 0), koord(4, 4), "again");
    scen.forbid_way_tool_rect(15, 5, (waytype_t)-1, koord(2, 2), koord(6, 6), "second");
    ASSERT_EQ(scen.get_rules().size(), 2u) << "the same box is stored once";
    EXPECT_STREQ(scen.get_rules()[0]->error.c_str(), "first") << "the stored box keeps its text";
    EXPECT_STREQ(scen.is_work_allowed_here(p(0), 5, -1, koord3d(3, 3, 0)), "first");
    EXPECT_STREQ(scen.is_work_allowed_here(p(0), 5, -1, koord3d(5, 5, 0)), "second");

    // A box is lifted only by its own corners, not by a part of it. The second call names them in
    // reverse order and still finds the box, since corners are sorted before comparing. After that
    // (3,3) is covered by the remaining box alone.
    scen.allow_way_tool_rect(15, 5, (waytype_t)-1, koord(0, 0), koord(3, 3));
    EXPECT_EQ(scen.get_rules().size(), 2u) << "other corners leave the stored box in force";
    scen.allow_way_tool_rect(15, 5, (waytype_t)-1, koord(4, 4), koord(0, 0));
    ASSERT_EQ(scen.get_rules().size(), 1u);
    EXPECT_STREQ(scen.is_work_allowed_here(p(0), 5, -1, koord3d(3, 3, 0)), "second");
    scen.allow_tool(15, 5);
    EXPECT_EQ(scen.get_rules().size(), 1u) << "a whole-tool rule is another key";
    scen.clear_rules();
    EXPECT_TRUE(scen.get_rules().empty());
}

TEST_F(scenario_rules_test, the_list_stays_sorted_and_keys_are_found_by_bisection) {
    // The fixed seed gives the same rules on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<scenario_t::forbidden_t>> made;
    for (int i = 0; i < 600; i++) {
        const uint8 player = (uint8)(rng() % 16);
        const uint16 tool = (uint16)(rng() % 40);
        // Gives way types from -1 to 2: a remainder of 0 becomes -1 and 3 becomes 2.
        const sint16 wt = (sint16)((int)(rng() % 4) - 1);
        if (rng() % 2) {
            scen.forbid_way_tool(player, tool, (waytype_t)wt);
        } else {
            const sint16 x = (sint16)(rng() % 50);
            // Fifty possible boxes for one company, tool and way type allow several rules to share
            // a key, which is what makes the search for the first of them matter.
            scen.forbid_way_tool_rect(player, tool, (waytype_t)wt, koord(x, x), koord(x + 1, x + 2), nullptr);
        }
    }
    const auto& rules = scen.get_rules();
    EXPECT_TRUE(
        std::is_sorted(rules.begin(), rules.end(), [](const auto& a, const auto& b) { return *a < *b; }));
    // For each stored rule the search must return the start of its group: a place not after the
    // rule itself, with the same key, and with a different key just before it.
    for (size_t i = 0; i < rules.size(); i++) {
        const uint32 first = scen.find_first(*rules[i]);
        ASSERT_LE(first, i);
        EXPECT_TRUE(rules[first]->same_key(*rules[i]));
        if (first > 0) {
            EXPECT_FALSE(rules[first - 1]->same_key(*rules[i]));
        }
    }
    // Tool numbers above stay below 40, so 999 is certain to be missing. The size of the list is
    // the answer for a key that is not found.
    const scenario_t::forbidden_t absent(scenario_t::forbidden_t::forbid_tool, 3, 999, -1);
    EXPECT_EQ(scen.find_first(absent), rules.size());
}

TEST_F(scenario_rules_test, a_quarter_turn_keeps_the_tiles_of_a_box) {
    // The box covers columns 2 to 6 and rows 1 to 3, so 5 * 3 = 15 tiles.
    scen.forbid_way_tool_rect(15, 5, (waytype_t)-1, koord(2, 1), koord(6, 3), "box");
    scen.forbid_tool(15, 6);
    // This is the largest coordinate of the 10 by 10 area scanned below, not the number of rows.
    const sint16 y_size = 9;
    std::vector<koord> inside;
    for (sint16 y = 0; y < 10; y++)
        for (sint16 x = 0; x < 10; x++)
            if (scen.is_work_allowed_here(nullptr, 5, -1, koord3d(x, y, 0))) inside.push_back(koord(x, y));
    ASSERT_EQ(inside.size(), 15u);
    scen.rotate90(y_size);
    // The box was added first but is second in the list: whole-tool rules sort before boxes, even
    // with the larger tool number 6.
    const scenario_t::forbidden_t& box = *scen.get_rules()[1];
    EXPECT_LE(box.pos_nw.x, box.pos_se.x);
    EXPECT_LE(box.pos_nw.y, box.pos_se.y);
    size_t count = 0;
    // Each old tile, turned the same way, must still be refused. The equal count afterwards shows
    // that no further tile has joined the box, so together the two checks prove the same set of
    // tiles.
    for (koord k : inside) {
        k.rotate90(y_size);
        EXPECT_STREQ(scen.is_work_allowed_here(nullptr, 5, -1, koord3d(k, 0)), "box") << k.get_str();
    }
    for (sint16 y = 0; y < 10; y++)
        for (sint16 x = 0; x < 10; x++)
            if (scen.is_work_allowed_here(nullptr, 5, -1, koord3d(x, y, 0))) count++;
    EXPECT_EQ(count, inside.size());
    EXPECT_EQ(scen.get_rules()[0]->pos_nw, koord::invalid) << "whole-tool rules do not turn";
}

TEST_F(scenario_rules_test, the_listing) {
    EXPECT_STREQ(scen.get_forbidden_text(), "<h1>Forbidden stuff:</h1><br>");
    scen.forbid_tool(15, 4097);
    scen.forbid_way_tool_rect(2, 14, (waytype_t)1, koord(1, 2), koord(3, 4), nullptr);
    // A cube over the full height range is listed as a Rect, like a rectangle. Only the next one,
    // limited to heights 0 to 3, is listed as a Cube, with its heights in ascending order although
    // they were given as 3 and 0.
    scen.forbid_way_tool_cube(2, 15, (waytype_t)1, koord3d(1, 2, -128), koord3d(3, 4, 127), nullptr);
    scen.forbid_way_tool_cube(2, 16, (waytype_t)1, koord3d(1, 2, 3), koord3d(3, 4, 0), nullptr);
    EXPECT_STREQ(scen.get_forbidden_text(),
                 "<h1>Forbidden stuff:</h1><br>"
                 "[0] Player = 15, Tool = 4097<br>"
                 "[1] Player = 2, Tool = 14, Waytype = 1, Rect = (1,2) x (3,4)<br>"
                 "[2] Player = 2, Tool = 15, Waytype = 1, Rect = (1,2) x (3,4)<br>"
                 "[3] Player = 2, Tool = 16, Waytype = 1, Cube = (1,2,0) x (3,4,3)<br>");
}

TEST_F(scenario_rules_test, checks_outside_scripted_scenarios_and_without_objects) {
    // The rules are stored as usual but not consulted in this state, so both the tool and the tile
    // inside the box are allowed.
    ruled_scenario_t idle(&world, scenario_t::INACTIVE);
    idle.forbid_tool(15, 7);
    idle.forbid_way_tool_rect(15, 7, (waytype_t)-1, koord(0, 0), koord(9, 9), "no");
    EXPECT_TRUE(idle.is_tool_allowed(nullptr, 7, -1));
    EXPECT_EQ(idle.is_work_allowed_here(nullptr, 7, -1, koord3d(1, 1, 0)), nullptr);
    // Without a schedule or convoy the answer is the silent refusal, an empty string, and not the
    // null pointer that would allow it.
    EXPECT_STREQ(scen.is_schedule_allowed(nullptr, nullptr), "");
    EXPECT_STREQ(scen.is_convoy_allowed(nullptr, convoihandle_t(), nullptr), "");
}

// ---- rules in the savegame layout

std::string rule_bytes(const std::function<void(loadsave_t*)>& write) {
    // The writer runs against a file in memory, which is closed before its bytes are taken. The
    // check uses EXPECT because ASSERT can only be used in functions returning void.
    loadsave_t f;
    EXPECT_TRUE(f.wr_open_memory(loadsave_t::binary, "pak/", "0.120.8.22"));
    write(&f);
    f.close();
    return f.take_memory();
}

// Writes one rule field by field, in the order in which the rule's rdwr reads it back. Tool and
// way type are fixed, since the cases vary only the type and the company. Values are passed
// unsorted and unchecked, so the reader has to deal with them.
void put_rule(loadsave_t* f, uint8 type, uint8 player, koord a, koord b, sint8 h1, sint8 h2) {
    uint16 tool = 14;
    sint16 wt = 1;
    f->rdwr_byte(type);
    f->rdwr_byte(player);
    f->rdwr_short(tool);
    f->rdwr_short(wt);
    f->rdwr_short(a.x);
    f->rdwr_short(a.y);
    f->rdwr_short(b.x);
    f->rdwr_short(b.y);
    f->rdwr_byte(h1);
    f->rdwr_byte(h2);
    plainstring err("e");
    f->rdwr_str(err);
}

TEST_F(scenario_rules_test, rules_read_from_bytes_are_checked_and_normalised) {
    const struct {
        uint8 type, player;
        // Types 1 and 2 are accepted, with 0 and 3 as the nearest refused neighbours. Company 15
        // is the highest accepted, so 16 and 255 are refused.
        bool ok;
    } cases[] = {{1, 0, true}, {2, 15, true}, {0, 0, false}, {3, 0, false}, {2, 16, false}, {1, 255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << (int)c.type << " player " << (int)c.player);
        const std::string bytes = rule_bytes(
            [&](loadsave_t* f) { put_rule(f, c.type, c.player, koord(9, 8), koord(1, 2), 4, -3); });
        loadsave_t f;
        ASSERT_TRUE(f.rd_open_memory(bytes));
        // Starts as a valid whole-tool rule that differs from the record, so the values checked
        // below must come from reading.
        scenario_t::forbidden_t rule(scenario_t::forbidden_t::forbid_tool, 15, 0, -1);
        rule.rdwr(&f);
        // The rule reports bad data through the file's error state, as rdwr gives no result of its
        // own.
        EXPECT_EQ(!f.is_error(), c.ok);
        // Only type 2 is a box. Its corners (9,8) and (1,2) and its heights 4 and -3 come back
        // sorted, as when a box is added by a call.
        if (c.ok && c.type == 2) {
            EXPECT_EQ(rule.pos_nw, koord(1, 2));
            EXPECT_EQ(rule.pos_se, koord(9, 8));
            EXPECT_EQ(rule.hmin, -3);
            EXPECT_EQ(rule.hmax, 4);
        }
    }
}

} // namespace
