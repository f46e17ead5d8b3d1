// The two-click machine: first and second click, one-click actions, the network-safety rule,
// dragging with previews, and the markers and preview-only grounds that cleanup removes.
#include "jortool_two_click.h"

#include <gtest/gtest.h>

#include "boden/tunnelboden.h"
#include "boden/way_world.h"
#include "two_click_probe.h"
#include "jortool_kartenboden.h"
#include "network/memory_rw.h"
#include "obj/zeiger.h"

namespace {

// Runs a probe tool without a player. Its answer says what a position allows: 1 to act with one
// click, 2 to start or end a pair of clicks, 3 both, 0 neither. done collects the start and end of
// each finished job, and grid switches it from tiles to grid corners.
class two_click_test : public way_world_test {
protected:
    probe_tool_t tool;
    koord3d at(sint16 x, sint16 y) const { return koord3d(x, y, 0); }
    // Clicks like the local player: with the local flag, and Ctrl when asked.
    const char* click(koord3d pos, bool ctrl = false) {
        tool.flags = uint8(tool_t::WFL_LOCAL | (ctrl ? tool_t::WFL_CTRL : 0));
        return tool.work(nullptr, pos);
    }
};

TEST_F(two_click_test, FirstClickStartsOrActsByAnswerOneClickAndCtrl) {
    const koord3d a = at(1, 1), b = at(4, 1), none = koord3d::invalid;
    // When a position allows both, a plain click acts at once and Ctrl starts a pair instead. An
    // answer of 1 acts even with Ctrl, as it cannot start anything. One-click mode makes an answer
    // of 2 act as well, and an answer of 3 then acts with Ctrl held.
    struct {
        uint8 answer;
        bool one_click, ctrl;
        bool starts;
    } cases[] = {
        {1, false, false, false}, {2, false, false, true}, {3, false, false, false}, {3, false, true, true},
        {2, true, false, false},  {3, true, true, false},  {1, false, true, false},
    };
    for (auto c : cases) {
        tool.init(nullptr);
        tool.done.clear();
        tool.set_one_click(c.one_click);
        tool.answer = c.answer;
        // An empty text means the click was taken and a second one is awaited; null means the job
        // is done.
        EXPECT_STREQ(click(a, c.ctrl), c.starts ? "" : nullptr);
        const auto what = testing::Message()
                          << "answer " << int(c.answer) << " one " << c.one_click << " ctrl " << c.ctrl;
        if (c.starts) {
            EXPECT_TRUE(tool.done.empty()) << what;
            EXPECT_FALSE(tool.is_first_click()) << what;
            EXPECT_EQ(tool.get_start(), a) << what;
            EXPECT_EQ(world->get_show_distance(), a) << what;
            // With a start set, an answer of 3 ends the pair; it does not act alone as it would at
            // a first click.
            EXPECT_EQ(click(b), nullptr) << what;
            EXPECT_EQ(tool.done, (std::vector<std::pair<koord3d, koord3d>>{{a, b}})) << what;
        } else {
            // A one-click job has no end, which is passed on as the invalid position.
            EXPECT_EQ(tool.done, (std::vector<std::pair<koord3d, koord3d>>{{a, none}})) << what;
        }
        // Either way the tool waits for a first click again.
        EXPECT_TRUE(tool.is_first_click()) << what;
        EXPECT_EQ(tool.get_start(), none) << what;
    }
    tool.set_one_click(false);
}

TEST_F(two_click_test, SecondClickThatCannotEndResetsWithTheError) {
    // The second click needs an answer that allows an end, so 1 is refused just like 0. A refusal
    // without an error text gives an empty text and not null, which would look like a finished
    // job.
    struct {
        uint8 answer;
        const char* error;
        const char* result;
    } cases[] = {{0, nullptr, ""}, {0, "no way", "no way"}, {1, "only one", "only one"}};
    for (auto c : cases) {
        // The first click has to succeed in every row, so the answer allows a start before the
        // row's own answer is set.
        tool.answer = 2;
        tool.answer_error = nullptr;
        click(at(1, 1));
        ASSERT_FALSE(tool.is_first_click());
        tool.answer = c.answer;
        tool.answer_error = c.error;
        EXPECT_STREQ(click(at(3, 3)), c.result);
        // A failed second click does no job and also drops the start with its marker, so the next
        // click is a first click again.
        EXPECT_TRUE(tool.done.empty());
        EXPECT_TRUE(tool.is_first_click());
        EXPECT_EQ(tool.get_start_marker(), nullptr);
        EXPECT_EQ(world->get_show_distance(), koord3d::invalid);
    }
}

TEST_F(two_click_test, ClickIsLocalExactlyWhenItCannotChangeTheWorld) {
    // Setting a start only changes the tool on this machine, so it is local; anything that acts
    // has to be sent. An answer of 2 is therefore local at the first click but not at the second,
    // and an answer of 3 becomes local only when Ctrl turns it into a start. An answer of 0 does
    // nothing and is local too.
    struct {
        uint8 answer;
        bool one_click, ctrl, second;
        bool local;
    } cases[] = {
        {0, false, false, false, true},  {1, false, false, false, false}, {2, false, false, false, true},
        {3, false, false, false, false}, {3, false, true, false, true},   {2, false, false, true, false},
        {2, true, false, false, false},  {2, true, true, false, true},
    };
    for (auto c : cases) {
        // Clears a start left by the row before, which would turn the next question into one about
        // a second click.
        tool.init(nullptr);
        if (c.second) {
            tool.answer = 2;
            click(at(1, 1));
        }
        tool.set_one_click(c.one_click);
        tool.answer = c.answer;
        tool.flags = c.ctrl ? tool_t::WFL_CTRL : 0;
        EXPECT_EQ(tool.is_work_here_network_save(nullptr, at(2, 2)), c.local)
            << "answer " << int(c.answer) << " one " << c.one_click << " ctrl " << c.ctrl << " second "
            << c.second;
    }
    tool.set_one_click(false);
}

TEST_F(two_click_test, StartMarkerStandsOnTheClickedGroundOnlyOnTheClickingMachine) {
    grund_t* gr = ground(2, 2);
    click(at(2, 2));
    ASSERT_NE(tool.get_start_marker(), nullptr);
    EXPECT_EQ(gr->obj_count(), 1u);
    EXPECT_EQ(gr->obj_bei(0), tool.get_start_marker());
    // Selecting the tool again deletes the marker and takes it off its ground.
    tool.init(nullptr);
    EXPECT_EQ(tool.get_start_marker(), nullptr);
    EXPECT_EQ(gr->obj_count(), 0u);

    // Where no ground is at that height, a tile tool's marker stays off the map, a grid tool's
    // goes to the surface; cleanup deletes both.
    for (bool grid : {false, true}) {
        tool.grid = grid;
        // The surface is at height 0, so no ground exists at height 5. The marker is made in both
        // cases, and only its place differs between the tile tool and the grid tool.
        click(koord3d(2, 2, 5));
        ASSERT_NE(tool.get_start_marker(), nullptr) << grid;
        EXPECT_EQ(gr->obj_count(), grid ? 1u : 0u) << grid;
        tool.cleanup(true);
        EXPECT_EQ(gr->obj_count(), 0u) << grid;
        tool.init(nullptr);
    }
    tool.grid = false;

    // Commands of other machines run without the local flag: the start alone, no marker.
    tool.flags = 0;
    tool.work(nullptr, at(3, 3));
    EXPECT_EQ(tool.get_start(), at(3, 3));
    EXPECT_EQ(tool.get_start_marker(), nullptr);
    EXPECT_EQ(world->get_show_distance(), koord3d::invalid);
}

// move() takes a button state and a position. With the button down, the first position becomes the
// start and each later one draws a preview, for which the probe makes a ground one level below.
TEST_F(two_click_test, DraggingPreviewsAndBackAtTheStartResets) {
    tool.flags = tool_t::WFL_LOCAL;
    const koord3d a = at(1, 1), b = at(5, 1);
    EXPECT_STREQ(tool.move(nullptr, 0, a), "");
    EXPECT_TRUE(tool.is_first_click()) << "no button, no start";
    EXPECT_STREQ(tool.move(nullptr, 1, a), "");
    EXPECT_EQ(tool.get_start(), a);
    EXPECT_STREQ(tool.move(nullptr, 1, b), "");
    EXPECT_EQ(tool.preview_count(), 1u);
    ASSERT_NE(world->lookup(b - koord3d(0, 0, 1)), nullptr);
    // The next position replaces the preview and its ground.
    tool.move(nullptr, 1, at(5, 2));
    // Leaving a position takes its preview ground along; otherwise dragging would leave a trail of
    // empty tunnel grounds on the map.
    EXPECT_EQ(world->lookup(b - koord3d(0, 0, 1)), nullptr);
    EXPECT_NE(tool.get_start_marker(), nullptr) << "the start marker stays while dragging";

    // Dragging back to the start cancels: start, marker, preview and the preview's ground all go,
    // and no job is done.
    tool.move(nullptr, 1, a);
    EXPECT_TRUE(tool.is_first_click());
    EXPECT_EQ(tool.get_start(), koord3d::invalid);
    EXPECT_EQ(tool.preview_count(), 0u);
    EXPECT_EQ(world->lookup(at(5, 2) - koord3d(0, 0, 1)), nullptr);
    EXPECT_EQ(ground(1, 1)->obj_count(), 0u);

    // A refused position gives its error, or null without one, and starts nothing.
    tool.answer = 0;
    tool.answer_error = "bad";
    EXPECT_STREQ(tool.move(nullptr, 1, b), "bad");
    tool.answer_error = nullptr;
    // Null here means that the position is refused without a reason, unlike in work(), where null
    // means success.
    EXPECT_EQ(tool.move(nullptr, 1, b), nullptr);
    EXPECT_TRUE(tool.is_first_click());
}

TEST_F(two_click_test, PreviewGroundWithAWayStays) {
    tool.flags = tool_t::WFL_LOCAL;
    tool.move(nullptr, 1, at(1, 1));
    tool.move(nullptr, 1, at(4, 4));
    grund_t* preview = world->lookup(koord3d(4, 4, -1));
    ASSERT_NE(preview, nullptr);
    weg_t* w = weg_t::alloc(road_wt);
    w->set_desc(road);
    // The ground began as a preview but now carries a way. Cleanup may remove only preview grounds
    // that are still empty, or it would take a way off the map along with its ground.
    preview->neuen_weg_bauen(w, ribi_t::northsouth, nullptr);
    tool.cleanup(true);
    EXPECT_EQ(world->lookup(koord3d(4, 4, -1)), preview);
}

TEST_F(two_click_test, PreviewOnARealEmptyTunnelGroundLeavesThatGround) {
    // A tunnel ground without a way that the tool did not make, as a dug tunnel leaves it.
    grund_t* real = new tunnelboden_t(koord3d(4, 4, -1), slope_t::flat);
    ASSERT_TRUE(world->access(koord(4, 4))->boden_hinzufuegen(real));
    tool.flags = tool_t::WFL_LOCAL;
    tool.move(nullptr, 1, at(1, 1));
    // This preview uses the real ground, while the next position at (5,4) has none and gets a
    // ground of the tool's own. Cleanup has to treat the two differently.
    tool.move(nullptr, 1, at(4, 4));
    tool.move(nullptr, 1, at(5, 4));
    ASSERT_NE(world->lookup(koord3d(5, 4, -1)), nullptr);
    tool.cleanup(true);
    EXPECT_EQ(world->lookup(koord3d(4, 4, -1)), real);
    // The preview object must be gone from the real ground, even though the ground itself stays.
    EXPECT_EQ(real->obj_count(), 0u);
    EXPECT_EQ(world->lookup(koord3d(5, 4, -1)), nullptr) << "the preview's own ground goes";
}

// A command can run on a tool object that never saw the first click, so the click state and the
// start have to travel with it.
TEST_F(two_click_test, StateTravelsAsCustomData) {
    click(at(2, 3));
    uint8 buf[16];
    memory_rw_t out(buf, sizeof(buf), true);
    tool.rdwr_custom_data(&out);
    EXPECT_EQ(out.get_current_index(), 6u);

    probe_tool_t fresh;
    // The reader gets exactly the bytes written, so reading more than was written shows up as an
    // overflow.
    memory_rw_t in(buf, out.get_current_index(), false);
    fresh.rdwr_custom_data(&in);
    EXPECT_FALSE(in.is_overflow());
    EXPECT_FALSE(fresh.is_first_click());
    EXPECT_EQ(fresh.get_start(), at(2, 3));
    // The new tool treats this as its second click and finishes the job from the start it was
    // sent, (2,3), to (6,3).
    EXPECT_EQ(fresh.work(nullptr, at(6, 3)), nullptr);
    EXPECT_EQ(fresh.done, (std::vector<std::pair<koord3d, koord3d>>{{at(2, 3), at(6, 3)}}));
}

TEST_F(two_click_test, PositionChecksOfTheBases) {
    // Tiles run to the largest index, grid corners one further.
    struct {
        // On a map of 8 by 8 tiles the last tile is 7, while its far edge is the grid corner 8. So
        // (8,7) is valid for a grid tool only and (9,0) for neither.
        koord k;
        bool tile, grid;
    } cases[] = {{{0, 0}, true, true},  {{7, 7}, true, true},   {{8, 7}, false, true},
                 {{8, 8}, false, true}, {{9, 0}, false, false}, {{-1, 0}, false, false}};
    for (auto c : cases) {
        tool.grid = false;
        EXPECT_EQ(tool.check_valid_pos(c.k), c.tile) << c.k.x << "," << c.k.y;
        tool.grid = true;
        EXPECT_EQ(tool.check_valid_pos(c.k), c.grid) << c.k.x << "," << c.k.y;
    }
    tool.grid = false;

    // A tunnel below the surface is hidden without the underground view: the exact-height check
    // ignores the click there, the surface check looks at the visible surface.
    const uint8 saved_mode = grund_t::underground_mode;
    grund_t::underground_mode = grund_t::ugm_none;
    const koord3d deep(3, 3, -2);
    world->access(koord(3, 3))->boden_hinzufuegen(new tunnelboden_t(deep, slope_t::flat));
    tool_t plain(tool_t::GENERAL_TOOL | 98);
    kartenboden_tool_t surface(tool_t::GENERAL_TOOL | 97);
    // An empty text ignores the click without a message, while null lets it through. At height 4
    // there is no ground that could be hidden, so the check has no objection there.
    EXPECT_STREQ(plain.check_pos(nullptr, deep), "");
    EXPECT_EQ(plain.check_pos(nullptr, at(3, 3)), nullptr);
    EXPECT_EQ(plain.check_pos(nullptr, koord3d(3, 3, 4)), nullptr) << "no ground there";
    EXPECT_EQ(surface.check_pos(nullptr, deep), nullptr);
    grund_t::underground_mode = saved_mode;
}

} // namespace
