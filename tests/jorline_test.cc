// Lines: names and types, convoy membership with its stop registration and goods categories,
// status colours, the monthly change and the savegame record.
#include <gtest/gtest.h>
#include <cstdio>

#include "convoy_kit.h"
#include "display/colors.h"
#include "gui/gui_theme.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "test_objects.h"

namespace {
class line_test : public convoy_world {
protected:
    // The theme colours are globals. These initialisers run before SetUp overwrites them, so
    // TearDown can hand the original values to the tests that follow.
    PIXVAL saved_text = gui_theme_t::gui_color_text;
    PIXVAL saved_highlight = gui_theme_t::gui_color_text_highlight;

    void SetUp() override {
        convoy_world::SetUp();
        // Two different values, so that a comparison of the state colour tells normal text from
        // highlight.
        gui_theme_t::gui_color_text = 0x1234;
        gui_theme_t::gui_color_text_highlight = 0x4321;
        // Letters become stops, found in the stops map under their own character. A, B and C lie
        // three tiles apart at x = 0, 3 and 6, and member() puts its convoys at x = 1, between A
        // and B.
        draw({"A##B##C", "......."});
    }
    void TearDown() override {
        gui_theme_t::gui_color_text = saved_text;
        gui_theme_t::gui_color_text_highlight = saved_highlight;
        convoy_world::TearDown();
    }
    // Each character of calls must name a stop drawn on the map; "ABC" gives a schedule of three
    // stops in that order. The schedule s is local, so the line has to hold its own copy once this
    // returns.
    linehandle_t road_line(const char* calls = "AB") {
        truck_schedule_t s;
        for (const char* c = calls; *c; c++) s.append(world->lookup(stops[*c]->get_basis_pos3d()));
        return owner->jorlinemgmt.create_line(jorline_t::truckline, owner, &s);
    }
    // A convoy of one vehicle of waytype wt carrying category catg, standing in its depot.
    convoihandle_t member(waytype_t wt = road_wt, uint8 catg = 0) {
        convoihandle_t c = convoy(at(1, 0), {.wt = wt}, 1, {});
        c->add_goods_catg_index(catg);
        return c;
    }
    bool registered(char stop, linehandle_t l) { return stops[stop]->get_registered_lines().is_contained(l); }
    // Takes the first member until none is left. Counting an index upwards would skip members,
    // since the list shrinks with each removal.
    void leave_all(linehandle_t l) {
        while (l->count_convoys() > 0) l->remove_convoy(l->get_convoy(0));
    }
};
} // namespace

TEST_F(line_test, types_map_to_waytypes_schedules_and_names) {
    struct case_t {
        jorline_t::linetype type;
        waytype_t wt;
        schedule_t::schedule_type schedule;
        const char* name;
    } cases[] = {
        {jorline_t::truckline, road_wt, schedule_t::truck_schedule, "Truck"},
        {jorline_t::trainline, track_wt, schedule_t::train_schedule, "Train"},
        {jorline_t::shipline, water_wt, schedule_t::ship_schedule, "Ship"},
        {jorline_t::airline, air_wt, schedule_t::airplane_schedule, "Air"},
        {jorline_t::monorailline, monorail_wt, schedule_t::monorail_schedule, "Monorail"},
        {jorline_t::tramline, tram_wt, schedule_t::tram_schedule, "Tram"},
        {jorline_t::maglevline, maglev_wt, schedule_t::maglev_schedule, "Maglev"},
        {jorline_t::narrowgaugeline, narrowgauge_wt, schedule_t::narrowgauge_schedule, "Narrowgauge"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jorline_t::linetype_to_waytype(c.type), c.wt);
        EXPECT_EQ(jorline_t::waytype_to_linetype(c.wt), c.type);
        EXPECT_STREQ(jorline_t::get_linetype_name(c.type), c.name);
        // No schedule is passed here, so the line has to make an empty one whose type fits the
        // line type.
        const linehandle_t l = owner->jorlinemgmt.create_line(c.type, owner);
        EXPECT_EQ(l->get_linetype(), c.type);
        EXPECT_EQ(l->get_schedule()->get_type(), c.schedule);
        char expected[32];
        // The default name is built from the line's handle id: the line with id 7 is called "(7)
        // Line".
        snprintf(expected, sizeof(expected), "(%u) Line", (unsigned)l.get_id());
        EXPECT_STREQ(l->get_name(), expected);
        EXPECT_EQ(l->get_state_color(), gui_theme_t::gui_color_text);
    }
    // The general type stands for all lines in listings and has no way of its own, hence the
    // invalid waytype.
    EXPECT_EQ(jorline_t::linetype_to_waytype(jorline_t::line), invalid_wt);
    EXPECT_STREQ(jorline_t::get_linetype_name(jorline_t::line), "All");
    // Waytypes without a line type give MAX_LINE_TYPE, so a caller has to check for that value
    // before using the result as a type.
    for (waytype_t wt : {overheadlines_wt, powerline_wt, ignore_wt, (waytype_t)17})
        EXPECT_EQ(jorline_t::waytype_to_linetype(wt), jorline_t::MAX_LINE_TYPE);
    // From index 2 on the line's kind is one higher than the convoy's: 2 gives 3 and 7 gives 8.
    // Result 2 is left out because it is LINE_CONVOIS, the member count, which a single convoy
    // doesn't book.
    const uint8 kinds[] = {0, 1, 3, 4, 5, 6, 7, 8};
    for (uint8 k = 0; k < 8; k++) EXPECT_EQ(jorline_t::convoi_to_line_catgory(k), kinds[k]);
    // The first index past the table. EXPECT_DEATH runs the call in a child process, so the abort
    // doesn't end the test run.
    EXPECT_DEATH(jorline_t::convoi_to_line_catgory(8), "out of range");
}

TEST_F(line_test, the_first_convoy_registers_the_stops_and_the_last_unregisters_them) {
    const linehandle_t l = road_line("ABC");
    // The counter is a uint8 and may wrap from 255 to 0, so the checks below ask whether it
    // changed, not whether it grew.
    const uint8 counter = world->get_schedule_counter();
    const convoihandle_t first = member(road_wt, 3);
    l->add_convoy(first);
    for (char s : {'A', 'B', 'C'}) EXPECT_TRUE(registered(s, l)) << s;
    // Still in its depot: no categories yet, nor a rebuild of the connections.
    EXPECT_TRUE(l->get_goods_catg_index().empty());
    EXPECT_EQ(world->get_schedule_counter(), counter);
    // Adding a member again is ignored; a second entry would make the count 2 and need two
    // removals.
    l->add_convoy(first);
    EXPECT_EQ(l->count_convoys(), 1u);
    // An explicit recount includes the convoy in the depot, which add_convoy had left out. The new
    // category 3 also makes the connections rebuild.
    l->recalc_catg_index();
    ASSERT_EQ(l->get_goods_catg_index().get_count(), 1u);
    EXPECT_EQ(l->get_goods_catg_index()[0], 3);
    EXPECT_NE(world->get_schedule_counter(), counter);

    const convoihandle_t second = member(road_wt, 5);
    // A convoy already driving is counted by add_convoy itself, without a separate recount.
    second->set_state(convoi_t::DRIVING);
    // Read afresh, because the recount above has already moved the counter and the old value would
    // prove nothing about this convoy.
    const uint8 before_second = world->get_schedule_counter();
    l->add_convoy(second);
    EXPECT_EQ(l->get_goods_catg_index().get_count(), 2u);
    EXPECT_NE(world->get_schedule_counter(), before_second);
    EXPECT_EQ(l->get_finance_history(0, LINE_CONVOIS), 2);

    // Removing a convoy that is no member changes nothing.
    l->remove_convoy(member());
    EXPECT_EQ(l->count_convoys(), 2u);
    EXPECT_TRUE(registered('A', l));
    // Category 3 leaves with its only carrier and 5 stays. The stops remain registered as long as
    // one member is left.
    l->remove_convoy(first);
    EXPECT_EQ(l->get_goods_catg_index().get_count(), 1u);
    EXPECT_TRUE(registered('A', l));
    // The flag is set on the convoy alone. After the recount the line, whose one remaining member
    // is withdrawn, reports itself withdrawn as well.
    second->set_withdraw(true);
    l->recalc_catg_index();
    EXPECT_TRUE(l->get_withdraw());
    // The last removal resets everything that depends on members: stop registrations, state
    // colour, withdraw flag and this month's convoy count.
    l->remove_convoy(second);
    for (char s : {'A', 'B', 'C'}) EXPECT_FALSE(registered(s, l)) << s;
    EXPECT_EQ(l->get_state_color(), gui_theme_t::gui_color_text_highlight);
    EXPECT_FALSE(l->get_withdraw());
    EXPECT_EQ(l->get_finance_history(0, LINE_CONVOIS), 0);
}

// The depot gives a convoy its line before starting it: the start makes the line count the
// convoy's goods, so its stops connect for them.
TEST_F(line_test, a_convoy_given_its_line_in_the_depot_counts_once_it_starts) {
    const linehandle_t l = road_line("AB");
    const convoihandle_t c = member(road_wt, 3);
    c->set_line(l);
    ASSERT_EQ(c->get_line(), l);
    EXPECT_TRUE(l->get_goods_catg_index().empty());
    // Read after set_line, so that a change seen below can come only from start().
    const uint8 counter = world->get_schedule_counter();
    c->start();
    ASSERT_EQ(l->get_goods_catg_index().get_count(), 1u);
    EXPECT_EQ(l->get_goods_catg_index()[0], 3);
    EXPECT_NE(world->get_schedule_counter(), counter) << "the stops rebuild their connections";
}

// The third row shows that the first convoy settles the matter: a track convoy leaves the line a
// train line, and the tram convoy joining after it no longer changes the type.
TEST_F(line_test, a_train_line_takes_the_kind_of_its_first_monorail_or_tram_convoy) {
    struct case_t {
        waytype_t first, second;
        jorline_t::linetype result;
    } cases[] = {{monorail_wt, tram_wt, jorline_t::monorailline},
                 {tram_wt, monorail_wt, jorline_t::tramline},
                 {track_wt, tram_wt, jorline_t::trainline}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.first);
        const linehandle_t l = owner->jorlinemgmt.create_line(jorline_t::trainline, owner);
        l->add_convoy(member(c.first));
        l->add_convoy(member(c.second));
        EXPECT_EQ(l->get_linetype(), c.result);
        leave_all(l);
    }
    // Only train lines change.
    const linehandle_t road = road_line();
    road->add_convoy(member(tram_wt));
    EXPECT_EQ(road->get_linetype(), jorline_t::truckline);
    leave_all(road);
}

TEST_F(line_test, status_colours_in_their_order) {
    const linehandle_t l = road_line();
    l->add_convoy(member());
    // No operating costs in this month or the last.
    l->recalc_status();
    EXPECT_EQ(l->get_state_color(), color_idx_to_rgb(171));
    // Costs are booked as negative amounts. Any operating cost ends the idle colour, and as profit
    // is a kind of its own, still 0 here, no loss is shown yet.
    l->book(-7, LINE_OPERATIONS);
    l->recalc_status();
    EXPECT_EQ(l->get_state_color(), gui_theme_t::gui_color_text);
    // A loss of a single unit is enough to change the colour.
    l->book(-1, LINE_PROFIT);
    l->recalc_status();
    EXPECT_EQ(l->get_state_color(), color_idx_to_rgb(131));
    // Having no convoys outranks the loss: profit is still -1, yet the highlight colour shows.
    // remove_convoy updates it without a call to recalc_status.
    leave_all(l);
    EXPECT_EQ(l->get_state_color(), gui_theme_t::gui_color_text_highlight);
}

TEST_F(line_test, withdrawing_flags_every_member_and_clears_again) {
    const linehandle_t l = road_line();
    const convoihandle_t a = member(), b = member();
    l->add_convoy(a);
    l->add_convoy(b);
    // Withdrawing sets two flags on each member, withdraw and no_load; clearing it on the line
    // must take no_load back too, or the convoys would keep running empty.
    l->set_withdraw(true);
    EXPECT_TRUE(l->get_withdraw());
    for (convoihandle_t c : {a, b}) {
        EXPECT_TRUE(c->get_withdraw());
        EXPECT_TRUE(c->get_no_load());
    }
    l->set_withdraw(false);
    EXPECT_FALSE(l->get_withdraw());
    EXPECT_FALSE(a->get_no_load());
    leave_all(l);
    // With no members the request has no effect, so an empty line never reads as withdrawn here.
    l->set_withdraw(true);
    EXPECT_FALSE(l->get_withdraw());
}

TEST_F(line_test, the_monthly_change_moves_every_month_back) {
    const linehandle_t l = road_line();
    l->add_convoy(member());
    l->add_convoy(member());
    // book adds to what is there. The two members already count as 2 under LINE_CONVOIS, so that
    // kind ends at 102 + 2 = 104.
    for (int kind = 0; kind < MAX_LINE_COST; kind++) l->book(100 + kind, kind);
    l->new_month();
    for (int kind = 0; kind < MAX_LINE_COST; kind++) {
        SCOPED_TRACE(kind);
        // Month 1 holds what month 0 held, except the maximum speed, for which the booked amount
        // doesn't survive the change.
        const sint64 old = kind == LINE_CONVOIS ? 102 + 2 : kind == LINE_MAXSPEED ? 0 : 100 + kind;
        EXPECT_EQ(l->get_finance_history(1, kind), old);
        // The new month starts at 0, but the convoy count is entered again at once, as both
        // members are still there.
        EXPECT_EQ(l->get_finance_history(0, kind), kind == LINE_CONVOIS ? 2 : 0);
    }
    // The bookings stand in month 1, so ten more changes bring them to month 11, the oldest one
    // kept; revenue is kind 3, hence 103. One further change drops them.
    for (int m = 0; m < 10; m++) l->new_month();
    EXPECT_EQ(l->get_finance_history(11, LINE_REVENUE), 103);
    l->new_month();
    EXPECT_EQ(l->get_finance_history(11, LINE_REVENUE), 0);
    leave_all(l);
}

TEST_F(line_test, money_statistics_show_in_whole_units_rounded_half_up) {
    const linehandle_t l = road_line();
    // Money is divided by 100 with halves going up, towards plus infinity: 12350 gives 124, while
    // -150 gives -1 and not -2. Distance is no money and passes through unchanged.
    struct case_t {
        int kind;
        sint64 stored, shown;
    } cases[] = {{LINE_REVENUE, 12345, 123}, {LINE_REVENUE, 12350, 124}, {LINE_PROFIT, -150, -1},
                 {LINE_OPERATIONS, -49, 0},  {LINE_WAYTOLL, 50, 1},      {LINE_DISTANCE, 12345, 12345}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.stored);
        // The history is a running sum, so only the difference is booked: the second revenue row
        // adds 12350 - 12345 = 5.
        l->book(c.stored - l->get_finance_history(0, c.kind), c.kind);
        EXPECT_EQ(l->get_stat_converted(0, c.kind), c.shown);
    }
}

TEST_F(line_test, the_record_keeps_the_kinds_its_version_stores) {
    // kinds is how many statistics, counted from kind 0, a record of that version holds; those
    // from that number on must read back as 0.
    struct case_t {
        const char* version;
        int kinds;
    } cases[] = {{"0.102.2", 6}, {"0.102.3", 7}, {"0.111.0", 7},
                 {"0.112.7", 8}, {"0.112.8", 9}, {"0.120.8.22", 9}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.version);
        const linehandle_t l = road_line("ABC");
        const uint16 id = l.get_id();
        l->set_name("Coast");
        // Kind k's 1000 + k ends in month 9 - k (the monthly change sets the maximum speed).
        for (int kind = 0; kind < MAX_LINE_COST; kind++) {
            // One change follows each booking, so every kind has its large value in a month of its
            // own: kind 0 moves nine times, kind 8 once. A reader that mixed up kinds or months
            // would put a value in the wrong place.
            l->book(1000 + kind, kind);
            l->new_month();
        }
        for (int kind = 0; kind < MAX_LINE_COST; kind++) l->book(kind + 1, kind);
        jorline_t* back = nullptr;
        ASSERT_TRUE(save_round_trip(
            "line", loadsave_t::binary, c.version, [&](loadsave_t* f) { l->rdwr(f); },
            [&](loadsave_t* f) {
                // Read as in a fresh game, where the stored id is free.
                owner->jorlinemgmt.delete_line(l);
                // Built straight from the stream and not through the line management, so the test
                // owns this line and deletes it below.
                back = new jorline_t(owner, jorline_t::truckline, f);
            }));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->get_handle().get_id(), id);
        EXPECT_STREQ(back->get_name(), "Coast");
        EXPECT_EQ(back->get_schedule()->get_count(), 3);
        for (int kind = 0; kind < MAX_LINE_COST; kind++) {
            SCOPED_TRACE(kind);
            const bool kept = kind < c.kinds;
            // This month's convoy count isn't taken from the record: 3 was booked for it, but the
            // line read back has no members and must say 0.
            EXPECT_EQ(back->get_finance_history(0, kind), kind == LINE_CONVOIS ? 0 : kept ? kind + 1 : 0);
            EXPECT_EQ(back->get_finance_history(MAX_LINE_COST - kind, kind),
                      kept && kind != LINE_MAXSPEED ? 1000 + kind : 0);
        }
        delete back;
    }
}

TEST_F(line_test, references_to_no_line_follow_the_version) {
    // Depending on the version, no line is stored as a 32-bit -1, a 16-bit 0xFFFF or a 16-bit 0.
    // written is a sint64, so -1 and 65535 stay different values.
    struct case_t {
        const char* version;
        bool wide;
        sint64 written;
    } cases[] = {{"0.88.2", true, -1}, {"0.102.2", false, 0xFFFF}, {"0.120.8", false, 0}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.version);
        // None of the rows expects this number, so a read that never happened would show.
        sint64 raw = 12345;
        // Starts out bound to a real line, so the last check proves that reading clears the handle
        // and doesn't just leave it alone.
        linehandle_t back = road_line();
        ASSERT_TRUE(save_round_trip(
            "ref", loadsave_t::binary, c.version,
            [&](loadsave_t* f) {
                linehandle_t none;
                jorline_t::rdwr_linehandle_t(f, none);
            },
            [&](loadsave_t* f) {
                // The raw value has to be read at the width it was written with, 32 bits for the
                // oldest row and 16 for the others.
                if (c.wide) {
                    sint32 v = 0;
                    f->rdwr_long(v);
                    raw = v;
                } else {
                    uint16 v = 0;
                    f->rdwr_short(v);
                    raw = v;
                }
            }));
        EXPECT_EQ(raw, c.written);
        // The same record again, this time read by rdwr_linehandle_t itself, which must turn each
        // of the three stored values into an unbound handle.
        ASSERT_TRUE(save_round_trip(
            "ref", loadsave_t::binary, c.version,
            [&](loadsave_t* f) {
                linehandle_t none;
                jorline_t::rdwr_linehandle_t(f, none);
            },
            [&](loadsave_t* f) { jorline_t::rdwr_linehandle_t(f, back); }));
        EXPECT_FALSE(back.is_bound());
    }
    // A bound reference comes back as the same line.
    const linehandle_t l = road_line();
    linehandle_t back;
    ASSERT_TRUE(save_round_trip(
        "ref", loadsave_t::binary, "0.120.8",
        [&](loadsave_t* f) {
            // rdwr_linehandle_t takes a handle it may change, as it serves reading too, so the
            // const l can't be passed directly.
            linehandle_t copy = l;
            jorline_t::rdwr_linehandle_t(f, copy);
        },
        [&](loadsave_t* f) { jorline_t::rdwr_linehandle_t(f, back); }));
    EXPECT_EQ(back, l);
}
