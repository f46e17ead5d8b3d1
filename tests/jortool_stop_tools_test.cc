// The tools that change existing stops: the stop mover rewrites the player's schedules from a
// whole platform to a new place, the merger joins two stops for a price doubling with the
// distance, and the public stop tool hands a stop to the public service or takes it back.
#include <gtest/gtest.h>

#include <memory>

#include "dataobj/schedule.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jortool_two_click.h"
#include "player/ai_kit.h"

namespace {

// Fixture for the stop tests on top of ai_tools_test. convoy() hands convoys to the world and
// notes them in convoys, and TearDown() undoes this in reverse: convoys first, then all stops,
// then the base's world. Stops must outlive the convoys because a stop may still have a convoy
// registered, as the stop mover test arranges.
class stop_tools_test : public ai_tools_test {
protected:
    // The convoys made by convoy(). TearDown() frees only what is listed here, so a test that
    // makes a convoy in another way has to free it itself.
    std::vector<convoihandle_t> convoys;

    void TearDown() override {
        // The plain pointer is taken while the handle still refers to the convoy, since the handle
        // is detached before the object is deleted.
        for (convoihandle_t c : convoys) {
            world->rem_convoi(c);
            convoi_t* p = c.get_rep();
            c.detach();
            delete p;
        }
        haltestelle_t::destroy_all();
        ai_tools_test::TearDown();
    }
    const char* build(player_t* p, sint16 x, sint16 y, const char* name) {
        return work(tool_t::TOOL_BUILD_STATION, p, at(x, y), name);
    }
    // A straight way of desc from (x0, y) to (x1, y) owned by p.
    void row(const way_desc_t* desc, sint16 x0, sint16 x1, sint16 y, player_t* p) {
        for (sint16 x = x0; x <= x1; x++) {
            // The end tiles connect inwards only. For row(rail, 1, 6, 3, ai), tile 1 gets east,
            // tile 6 gets west and tiles 2 to 5 get both; a row of one tile gets no direction at
            // all.
            ribi_t::ribi r = (ribi_t::ribi)((x > x0 ? ribi_t::west : 0) | (x < x1 ? ribi_t::east : 0));
            build_on(surface(x, y), desc, r, p);
        }
    }
    template <class S>
    schedule_t* schedule_over(std::initializer_list<koord> tiles) {
        // The caller receives a plain new object. The convoy tests pass it on to convoy(), while
        // the line's schedule is held in a unique_ptr by the test. Each tile needs a surface
        // ground, because append() is given the ground and not the coordinates.
        schedule_t* s = new S();
        for (koord k : tiles) s->append(surface(k.x, k.y));
        s->finish_editing();
        return s;
    }
    convoihandle_t convoy(schedule_t* s) {
        convoi_t* cnv = new convoi_t(ai, "c");
        cnv->set_schedule(s);
        convoihandle_t h(cnv);
        world->add_convoi(h);
        convoys.push_back(h);
        return h;
    }
    // Two clicks of a two-click tool; the second click's answer.
    const char* clicks(int n, koord3d first, koord3d second, uint8 flags = 0) {
        tool_t* tool = general(n);
        tool->init(ai);
        // The flags are set before both clicks, so the second runs with the same flags whatever
        // the first call left in them. The answer of the first click is dropped, and the reset at
        // the end keeps a held key from reaching a later use of the tool.
        tool->flags = flags;
        tool->work(ai, first);
        tool->flags = flags;
        const char* err = tool->work(ai, second);
        tool->flags = 0;
        return err;
    }
    // Reduces a schedule to its positions, so that two schedules can be compared by order and
    // place alone, without the other settings of an entry.
    static std::vector<koord3d> entries(const schedule_t* s) {
        std::vector<koord3d> v;
        for (uint8 i = 0; i < s->get_count(); i++) v.push_back(s->get_entry(i).pos);
        return v;
    }
    sint64 cash() const { return ai->get_finance()->get_account_balance(); }
};

// The stops at x = 2, 3 and 4 form the platform. The schedules name its tiles 4 and 2, while the
// click lands on tile 3, so the move has to find entries on any platform tile and not just on the
// clicked one.
TEST_F(stop_tools_test, the_stop_mover_rewrites_every_entry_of_the_platform) {
    terrain(flat(12, 10));
    row(rail, 1, 6, 3, ai);
    row(rail, 8, 10, 3, ai);
    row(rail, 1, 6, 6, ai);
    for (sint16 x : {2, 3, 4}) ASSERT_EQ(build(ai, x, 3, "RailStop"), nullptr);
    ASSERT_EQ(build(ai, 9, 3, "RailStop"), nullptr);
    ASSERT_EQ(build(ai, 3, 6, "RailStop"), nullptr);
    const halthandle_t old_stop = surface(2, 3)->get_halt();
    const halthandle_t new_stop = surface(9, 3)->get_halt();
    ASSERT_NE(old_stop, new_stop);

    const convoihandle_t free_cnv = convoy(schedule_over<train_schedule_t>({{4, 3}, {3, 6}}));
    // Registered by hand, so that the test can see the registration pass from the old stop to the
    // new one.
    old_stop->register_convoy(free_cnv);
    // The control: neither of its entries lies on the moved platform, so this schedule has to come
    // out unchanged.
    const convoihandle_t other = convoy(schedule_over<train_schedule_t>({{3, 6}, {5, 6}}));
    std::unique_ptr<schedule_t> line_schedule(schedule_over<train_schedule_t>({{2, 3}, {3, 6}}));
    const linehandle_t line = ai->jorlinemgmt.create_line(jorline_t::trainline, ai, line_schedule.get());

    // A waypoint cannot become a stop.
    EXPECT_STREQ(clicks(tool_t::TOOL_STOP_MOVER, at(5, 3), at(9, 3)),
                 "Can only move from halt to halt or waypoint to waypoint.");
    // The refusal comes at the second click, and by then no schedule may have been touched.
    EXPECT_EQ(entries(free_cnv->get_schedule())[0], at(4, 3));

    EXPECT_EQ(clicks(tool_t::TOOL_STOP_MOVER, at(3, 3), at(9, 3)), nullptr);
    // The new position takes the place of the old one: (4,3), (3,6) becomes (9,3), (3,6), with the
    // order kept.
    EXPECT_EQ(entries(free_cnv->get_schedule()), (std::vector<koord3d>{at(9, 3), at(3, 6)}));
    EXPECT_EQ(entries(line->get_schedule()), (std::vector<koord3d>{at(9, 3), at(3, 6)}));
    EXPECT_EQ(entries(other->get_schedule()), (std::vector<koord3d>{at(3, 6), at(5, 6)}));
    EXPECT_FALSE(old_stop->get_registered_convoys().is_contained(free_cnv));
    EXPECT_TRUE(new_stop->get_registered_convoys().is_contained(free_cnv));
}

// A moved stop that lands beside itself in a schedule is called at once: the repeat goes, and
// a schedule the move leaves tidy keeps its order.
TEST_F(stop_tools_test, the_stop_mover_drops_a_stop_it_puts_twice_in_a_row) {
    terrain(flat(10, 6));
    row(road, 1, 8, 2, ai);
    for (sint16 x : {2, 4, 6}) ASSERT_EQ(build(ai, x, 2, "BusStop"), nullptr);
    const koord a(2, 2), b(4, 2), c(6, 2);
    // Each row moves a to b. {a, c, b} first becomes {b, c, b}; a schedule runs in a circle, so
    // its last and first entries are neighbours, and one b goes to leave {c, b}. {c, a, b} becomes
    // {c, b, b} and then {c, b}. {a, c} becomes {b, c} with no repeat, so nothing is dropped.
    struct {
        std::initializer_list<koord> before;
        koord from, to;
        std::vector<koord> after;
    } cases[] = {
        {{a, c}, a, b, {b, c}},    // tidy: kept as it is
        {{a, c, b}, a, b, {c, b}}, // the last and the first the same
        {{c, a, b}, a, b, {c, b}}, // the same twice in a row
    };
    for (const auto& k : cases) {
        // Convoys of earlier rows stay in the world until TearDown(), so each row reads the
        // schedule of its own convoy only.
        const convoihandle_t cnv = convoy(schedule_over<truck_schedule_t>(k.before));
        EXPECT_EQ(clicks(tool_t::TOOL_STOP_MOVER, at(k.from.x, k.from.y), at(k.to.x, k.to.y)), nullptr);
        std::vector<koord3d> expected;
        for (koord e : k.after) expected.push_back(at(e.x, e.y));
        EXPECT_EQ(entries(cnv->get_schedule()), expected) << k.before.size();
        // The current stop is an index into the entries. When an entry is dropped it has to stay
        // below the new count, or the convoy would head for an entry that no longer exists.
        EXPECT_LT(cnv->get_schedule()->get_current_stop(), cnv->get_schedule()->get_count());
    }
}

TEST_F(stop_tools_test, merging_costs_double_for_every_tile_of_distance) {
    terrain(flat(12, 8));
    row(road, 1, 10, 3, ai);
    world->get_settings().set_allow_merge_distant_halt(10);
    ASSERT_EQ(build(ai, 1, 3, "BusStop"), nullptr);
    ASSERT_EQ(build(ai, 6, 3, "BusStop"), nullptr);
    ASSERT_EQ(build(ai, 8, 3, "BusStop"), nullptr);
    const halthandle_t a = surface(1, 3)->get_halt();
    const halthandle_t b = surface(6, 3)->get_halt();
    ASSERT_NE(a, b);
    // The price setting carries its own sign: the expected balance is reached by adding it, not by
    // subtracting it.
    const sint64 base = world->get_settings().get_cst_multiply_merge_halt();

    // The same stop twice: nothing merges, nothing is booked.
    sint64 before = cash();
    EXPECT_EQ(clicks(tool_t::TOOL_MERGE_STOP, at(1, 3), at(1, 3)), nullptr);
    EXPECT_EQ(cash(), before);

    // The limit itself is already too far: tiles 1 and 6 are 5 apart, and a limit of 5 refuses
    // them.
    world->get_settings().set_allow_merge_distant_halt(5);
    EXPECT_STREQ(clicks(tool_t::TOOL_MERGE_STOP, at(1, 3), at(6, 3)), "Too far away to merge stations!");
    world->get_settings().set_allow_merge_distant_halt(10);
    // The tile (2,4) has neither road nor stop, so there is nothing to merge with.
    EXPECT_STREQ(clicks(tool_t::TOOL_MERGE_STOP, at(1, 3), at(2, 4)), "No suitable ground!");

    before = cash();
    EXPECT_EQ(clicks(tool_t::TOOL_MERGE_STOP, at(1, 3), at(6, 3)), nullptr);
    EXPECT_EQ(surface(6, 3)->get_halt(), a) << "the stop clicked first remains";
    // Two tiles cost the base and each further tile doubles it: 5 tiles are three more than 2, so
    // the factor is 2 * 2 * 2 = 8. The product is formed first and then scaled to the month
    // length.
    EXPECT_EQ(cash(), before + world->scale_sum_with_month_length(base * 8)) << "5 tiles apart";

    // Two tiles apart costs the base.
    const halthandle_t c = surface(8, 3)->get_halt();
    ASSERT_NE(c, a);
    before = cash();
    // The stop at (6,3) now also owns the tile (1,3), which is 7 tiles from (8,3). The price still
    // follows the 2 tiles between the clicked positions, and the far tile changes to the remaining
    // stop as well.
    EXPECT_EQ(clicks(tool_t::TOOL_MERGE_STOP, at(8, 3), at(6, 3)), nullptr);
    EXPECT_EQ(surface(1, 3)->get_halt(), c);
    EXPECT_EQ(cash(), before + world->scale_sum_with_month_length(base));
}

TEST_F(stop_tools_test, a_stop_made_public_joins_its_public_neighbour_and_can_be_taken_back) {
    terrain(flat(10, 8));
    row(road, 1, 8, 3, ai);
    ASSERT_EQ(build(ai, 2, 3, "BusStop"), nullptr);
    // The neighbour is built by the public player. The two stops touch but have different owners,
    // so they begin as two separate stops.
    ASSERT_EQ(build(public_player, 3, 3, "BusStop"), nullptr);
    const halthandle_t mine = surface(2, 3)->get_halt();
    const halthandle_t pub = surface(3, 3)->get_halt();
    ASSERT_NE(mine, pub);
    tool_t* tool = general(tool_t::TOOL_MAKE_STOP_PUBLIC);

    // There is a road at (5,3) but no stop, and the road alone is not enough for this tool.
    EXPECT_STREQ(tool->work(ai, at(5, 3)), "No suitable ground!");
    // The setting that forbids public ways also blocks handing over a stop, because the road below
    // it would change its owner too. The refusal must leave the stop with the company.
    world->get_settings().set_disable_make_way_public(true);
    EXPECT_STREQ(tool->work(ai, at(2, 3)), "Not allowed to make publicly owned ways!");
    EXPECT_EQ(mine->get_owner(), ai);
    world->get_settings().set_disable_make_way_public(false);

    const sint64 before = cash();
    EXPECT_EQ(tool->work(ai, at(2, 3)), nullptr);
    // The stop is looked up again from the map, since either of the two old stops may be the one
    // that remains after joining.
    const halthandle_t joined = surface(2, 3)->get_halt();
    EXPECT_EQ(joined->get_owner(), public_player);
    EXPECT_EQ(surface(3, 3)->get_halt(), joined);
    EXPECT_EQ(surface(2, 3)->get_weg(road_wt)->get_owner(), public_player);
    EXPECT_LT(cash(), before);

    // With Ctrl the company takes a public stop over.
    tool->flags = tool_t::WFL_CTRL;
    // The Ctrl flag stays in the tool until it is cleared, so it is reset right after the call.
    EXPECT_EQ(tool->work(ai, at(2, 3)), nullptr);
    tool->flags = 0;
    EXPECT_EQ(surface(2, 3)->get_halt()->get_owner(), ai);
}

} // namespace
