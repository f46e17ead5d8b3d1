/*
 * Checks how a convoy and a line share a schedule, first by calling the convoy directly and then
 * by sending command texts through the world's tool dispatch. Letters stand for stops on a small
 * map, so a schedule is written as a string such as "AB#", turned into entries for the call and
 * back into a string for the comparison. The second fixture builds on the first and adds companies
 * 0 and 2, so that commands can also aim at another company's property. Convoys and lines made by
 * the helpers are collected in two lists, which the teardown empties, convoys first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataobj/schedule.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jordepot_kinds.h"
#include "jorline.h"
#include "jortool_change_convoi.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "stops_kit.h"
#include "tool_dispatch_kit.h"

namespace {
// Stops A B C D at x 0, 2, 4, 6 and a depot '#' at x 8 on one road.
class convoy_schedule_test : public stops_test {
protected:
    void SetUp() override {
        stops_test::SetUp();
        layout({"A-B-C-D-#"});
        ground(8, 0)->obj_add(new strassendepot_t(koord3d(8, 0, 0), nullptr, road_depot->get_tile(0u)));
    }
    void TearDown() override {
        // Convoys leave their lines before the lines go.
        for (convoihandle_t c : convoys) {
            world.rem_convoi(c);
            delete c.get_rep();
        }
        convoys.clear();
        for (jorline_t* l : lines) delete l;
        lines.clear();
        stops_test::TearDown();
    }
    // Letter to tile: 'C' gives 2 * 2 = 4, '#' gives 8. Only A to D have a stop; an 'E' would also
    // come out at x 8 and read back as the depot.
    static koord3d pos_of(char c) { return koord3d(c == '#' ? 8 : (sint16)(2 * (c - 'A')), 0, 0); }
    // Builds a road schedule with one entry per letter; an empty string gives one without entries.
    // The current stop is set after the entries it points at. The caller owns the result until it
    // hands it on.
    static schedule_t* schedule_of(const char* entries, uint8 current) {
        schedule_t* s = new truck_schedule_t();
        for (const char* p = entries; *p; p++) {
            schedule_entry_t e;
            e.pos = pos_of(*p);
            s->get_entries().append(e);
        }
        s->set_current_stop(current);
        s->finish_editing();
        return s;
    }
    // Reverse of pos_of: x 4 gives 'A' + 2 = 'C'. It looks at x alone, so it does not suit a
    // schedule that has been through rotate90.
    static std::string entries_of(const schedule_t* s) {
        std::string r;
        for (uint8 i = 0; i < s->get_count(); i++) {
            const koord3d p = s->get_entry(i).pos;
            r += p.x == 8 ? '#' : (char)('A' + p.x / 2);
        }
        return r;
    }
    // The schedule goes in while the new convoy is still INITIAL, where set_schedule leaves the
    // state alone. Setting the state first would lose it, because a driving convoy falls to
    // EDIT_SCHEDULE when it gets a schedule. With null entries the convoy stays without one.
    convoihandle_t convoy(const char* entries, uint8 current, convoi_t::states state = convoi_t::DRIVING) {
        convoi_t* c = new convoi_t(owner);
        convoys.push_back(c->get_handle());
        if (entries) c->set_schedule(schedule_of(entries, current));
        c->set_state(state);
        return c->get_handle();
    }
    linehandle_t line(const char* entries, uint8 current = 0) {
        jorline_t* l = new jorline_t(owner, jorline_t::truckline);
        l->set_schedule(schedule_of(entries, current));
        lines.push_back(l);
        return l->get_handle();
    }
    std::vector<jorline_t*> lines;
};
} // namespace

// With "ABCD" at index 1 the convoy heads for B; the line "CDAB" has B at index 3, so the convoy
// goes on at 3 and keeps its state. Where "AB" meets "CD" nothing matches: it takes the line's
// current index 1 and goes to EDIT_SCHEDULE.
TEST_F(convoy_schedule_test, joining_a_line_maps_the_convoys_place_onto_its_schedule) {
    using S = convoi_t::states;
    struct case_t {
        const char* what;
        const char* convoy;
        uint8 current;
        const char* line;
        uint8 line_current;
        S before;
        // Entries the convoy has afterwards. They can be more than the line's: a convoy heading
        // for a depot keeps that entry in front, so "AB#" at index 2 on the line "BA" gives "#BA"
        // at index 0.
        const char* after;
        uint8 current_after;
        S state_after;
        // Joining clears the wait except in LOADING and INITIAL, where 777 must survive.
        sint32 wait_after; // the convoy waited 777 before
    } cases[] = {
        {"best score at the last index", "ABCD", 1, "CDAB", 0, S::LOADING, "CDAB", 3, S::LOADING, 777},
        {"same entry at the same index", "ABCD", 2, "ABCD", 0, S::LOADING, "ABCD", 2, S::LOADING, 777},
        {"same destination, not loading", "ABCD", 1, "CDAB", 0, S::DRIVING, "CDAB", 3, S::DRIVING, 0},
        {"nothing shared: the line's own stop", "AB", 0, "CD", 1, S::DRIVING, "CD", 1, S::EDIT_SCHEDULE, 0},
        {"second term decides", "AB", 0, "BC", 0, S::DRIVING, "BC", 0, S::EDIT_SCHEDULE, 0},
        {"depot stays in front of the mapped stop", "AB#", 2, "BA", 0, S::DRIVING, "#BA", 0, S::DRIVING, 0},
        {"only a depot entry", "#", 0, "AB", 1, S::DRIVING, "#AB", 0, S::DRIVING, 0},
        {"empty line", "AB", 1, "", 0, S::DRIVING, "", 0, S::EDIT_SCHEDULE, 0},
        {"in the depot nothing but the schedule", "AB", 0, "CD", 0, S::INITIAL, "CD", 0, S::INITIAL, 777},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        convoihandle_t cnv = convoy(c.convoy, c.current, c.before);
        cnv->set_wait_lock(777);
        linehandle_t l = line(c.line, c.line_current);
        cnv->set_line(l);
        EXPECT_EQ(cnv->get_line(), l);
        EXPECT_FALSE(cnv->get_update_line().is_bound());
        EXPECT_EQ(l->count_convoys(), 1u);
        EXPECT_EQ(entries_of(cnv->get_schedule()), c.after);
        EXPECT_EQ(cnv->get_schedule()->get_current_stop(), c.current_after);
        EXPECT_EQ(cnv->get_state(), c.state_after);
        EXPECT_EQ(cnv->get_wait_lock(), c.wait_after);
        // The convoy's schedule is its own copy.
        EXPECT_NE(cnv->get_schedule(), l->get_schedule());
    }
}

TEST_F(convoy_schedule_test, changing_lines_and_leaving_one_keeps_one_membership_and_the_schedule) {
    convoihandle_t cnv = convoy("AB", 0);
    // Without a line the convoy is registered at its own stops.
    EXPECT_TRUE(stop('A')->get_registered_convoys().is_contained(cnv));
    linehandle_t first = line("AB"), second = line("CD");
    // Read after both lines exist, so that set_line alone is measured. The counter has 8 bits and
    // may wrap from 255 to 0, hence the test for a difference and not for a larger value.
    const uint8 counter = world.get_schedule_counter();
    cnv->set_line(first);
    EXPECT_NE(world.get_schedule_counter(), counter);
    EXPECT_FALSE(stop('A')->get_registered_convoys().is_contained(cnv));
    cnv->set_line(second);
    EXPECT_EQ(first->count_convoys(), 0u);
    EXPECT_EQ(second->count_convoys(), 1u);
    cnv->unset_line();
    EXPECT_FALSE(cnv->get_line().is_bound());
    EXPECT_EQ(second->count_convoys(), 0u);
    // Leaving takes the membership away but not the orders: the copy made from the second line's
    // "CD" stays with the convoy.
    EXPECT_EQ(entries_of(cnv->get_schedule()), "CD");
    cnv->set_line(linehandle_t());
    EXPECT_FALSE(cnv->get_line().is_bound());
    // A convoy that goes leaves its line.
    cnv->set_line(first);
    // The convoy is deleted here by hand, so it must leave the list first or the teardown would
    // delete it a second time.
    convoys.clear();
    delete cnv.get_rep();
    EXPECT_EQ(first->count_convoys(), 0u);
}

// The line is kept while the new schedule's stops still agree with it. Once they differ, the
// convoy leaves the line and registers at the stops of its own schedule, and a further schedule
// moves that registration along.
TEST_F(convoy_schedule_test, a_new_schedule_keeps_a_matching_line_and_registers_otherwise) {
    convoihandle_t cnv = convoy("AB", 0);
    linehandle_t l = line("AB");
    cnv->set_line(l);
    // A depot entry more still matches the line.
    ASSERT_TRUE(cnv->set_schedule(schedule_of("A#B", 0)));
    EXPECT_EQ(cnv->get_line(), l);
    EXPECT_EQ(cnv->get_state(), convoi_t::EDIT_SCHEDULE);
    EXPECT_FALSE(stop('A')->get_registered_convoys().is_contained(cnv));
    const uint8 counter = world.get_schedule_counter();
    ASSERT_TRUE(cnv->set_schedule(schedule_of("CD", 1)));
    EXPECT_FALSE(cnv->get_line().is_bound());
    EXPECT_EQ(l->count_convoys(), 0u);
    EXPECT_TRUE(stop('C')->get_registered_convoys().is_contained(cnv));
    EXPECT_NE(world.get_schedule_counter(), counter);
    ASSERT_TRUE(cnv->set_schedule(schedule_of("AB", 0)));
    EXPECT_FALSE(stop('C')->get_registered_convoys().is_contained(cnv));
    EXPECT_TRUE(stop('B')->get_registered_convoys().is_contained(cnv));
    // Self-destruction refuses a schedule and changes nothing.
    cnv->set_state(convoi_t::SELF_DESTRUCT);
    // A refused schedule is not taken over, so the test still owns it and deletes it.
    schedule_t* refused = schedule_of("CD", 0);
    EXPECT_FALSE(cnv->set_schedule(refused));
    delete refused;
    EXPECT_EQ(entries_of(cnv->get_schedule()), "AB");
    // From no schedule to an empty one no stop changes.
    convoi_t* fresh = new convoi_t(owner);
    convoys.push_back(fresh->get_handle());
    // Read after the convoy is made, so that set_schedule alone is measured.
    const uint8 unchanged = world.get_schedule_counter();
    ASSERT_TRUE(fresh->set_schedule(new truck_schedule_t()));
    EXPECT_EQ(world.get_schedule_counter(), unchanged);
    // In the depot the state stays.
    convoihandle_t parked = convoy("AB", 0, convoi_t::INITIAL);
    ASSERT_TRUE(parked->set_schedule(schedule_of("CD", 0)));
    EXPECT_EQ(parked->get_state(), convoi_t::INITIAL);
}

// The internal name is the name without the leading "(id) " when that id is the convoy's own. For
// convoy 5, "(5) Express" gives "Express", while "(6) Express" stays whole because the number is
// another's.
TEST_F(convoy_schedule_test, a_name_keeps_only_its_own_id_prefix) {
    convoihandle_t cnv = convoy(nullptr, 0);
    const std::string own = "(" + std::to_string(cnv.get_id()) + ") ";
    const std::string other = "(" + std::to_string(cnv.get_id() + 1) + ") ";
    struct case_t {
        std::string name, internal;
    } cases[] = {
        {own + "Express", "Express"}, {other + "Express", other + "Express"}, {"Express", "Express"}};
    for (const case_t& c : cases) {
        // With false the text is stored as given; with true, as further down, the convoy's id
        // prefix is put in front of it.
        cnv->set_name(c.name.c_str(), false);
        EXPECT_EQ(cnv->get_name(), c.name);
        EXPECT_EQ(cnv->get_internal_name(), c.internal);
    }
    cnv->set_name("Bus", true);
    EXPECT_EQ(cnv->get_name(), own + "Bus");
    EXPECT_STREQ(cnv->get_internal_name(), "Bus");
}

// The turn maps x, y to 9 - y, x. Stop B at 2, 0 therefore lands on 9, 2, and both the schedule
// entry and the schedule target must follow it. An invalid position has to survive unturned, or it
// would look like a place on the map.
TEST_F(convoy_schedule_test, a_quarter_turn_turns_the_schedule_and_targets_but_keeps_invalid_ones) {
    convoihandle_t cnv = convoy("AB", 1);
    cnv->set_schedule_target(koord3d(2, 0, 0));
    cnv->rotate90(9);
    EXPECT_EQ(cnv->get_schedule()->get_entry(1).pos, koord3d(9, 2, 0));
    EXPECT_EQ(cnv->get_schedule_target(), koord3d(9, 2, 0));
    EXPECT_EQ(cnv->get_home_depot(), koord3d::invalid);
    cnv->set_schedule_target(koord3d::invalid);
    cnv->rotate90(9);
    EXPECT_EQ(cnv->get_schedule_target(), koord3d::invalid);
}

// While the line change is pending, opening the editor must have no effect: no new state and no
// reopened schedule. check_pending_updates settles the change, after which the same call works.
TEST_F(convoy_schedule_test, schedule_editing_is_refused_while_a_line_change_is_pending) {
    convoihandle_t cnv = convoy("AB", 0);
    cnv->set_update_line(line("CD"));
    cnv->open_schedule_window(false);
    EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
    EXPECT_TRUE(cnv->get_schedule()->is_editing_finished());
    cnv->check_pending_updates();
    // Joining "CD", which shares no stop with "AB", can itself end in EDIT_SCHEDULE. Starting from
    // LOADING makes sure that the state seen below comes from open_schedule_window.
    cnv->set_state(convoi_t::LOADING);
    cnv->open_schedule_window(false);
    EXPECT_EQ(cnv->get_state(), convoi_t::EDIT_SCHEDULE);
    EXPECT_EQ(cnv->get_wait_lock(), 25000);
    EXPECT_FALSE(cnv->get_schedule()->is_editing_finished());
}

namespace {
// Convoys and lines of company 0, another company's convoy and line, run through the world's
// call_work as the change-convoy tool runs there.
class change_convoi_test : public convoy_schedule_test {
protected:
    void SetUp() override {
        convoy_schedule_test::SetUp();
        world.init_new_player(0, player_t::HUMAN);
        world.init_new_player(2, player_t::HUMAN);
        me = world.get_player(0);
        other = world.get_player(2);
    }
    convoihandle_t convoy_of(player_t* who, const char* entries, convoi_t::states state = convoi_t::DRIVING) {
        convoi_t* c = new convoi_t(who);
        convoys.push_back(c->get_handle());
        c->set_schedule(schedule_of(entries, 0));
        c->set_state(state);
        return c->get_handle();
    }
    linehandle_t line_of(player_t* who, schedule_t* s) {
        jorline_t* l = new jorline_t(who, jorline_t::waytype_to_linetype(s->get_waytype()));
        l->set_schedule(s);
        lines.push_back(l);
        return l->get_handle();
    }
    // Runs the command with "{c}", "{l}", "{t}" and "{f}" replaced by the ids of the convoy, its
    // line, the train line and the foreign line; false when refused.
    bool run(std::string text) {
        // "{o}" stands for the other company's convoy. The ids are read on each call, so a test
        // can give cnv a new convoy and "{c}" follows it.
        const std::pair<const char*, uint16> ids[] = {{"{c}", cnv.get_id()},
                                                      {"{l}", road_line.get_id()},
                                                      {"{t}", train_line.get_id()},
                                                      {"{f}", foreign_line.get_id()},
                                                      {"{o}", foreign.get_id()}};
        for (const auto& id : ids) {
            // The loop ends because an inserted number holds no braces and cannot match again.
            for (size_t at; (at = text.find(id.first)) != std::string::npos;)
                text.replace(at, 3, std::to_string(id.second));
        }
        const tool_dispatch_t::result_t r = tool_dispatch_t::run(world, tool_change_convoi_t::ID, text, me);
        EXPECT_TRUE(r.made);
        // A refusal always says why in the log.
        if (r.refused()) {
            EXPECT_NE(r.log.find("Warning: tool_change_convoi_t"), std::string::npos) << r.log;
        }
        return !r.refused();
    }
    // What a refused command must leave as it was.
    std::string snapshot(convoihandle_t c) {
        cbuffer_t buf;
        // Schedule text and the values behind it go into one string, so a single comparison covers
        // them. The convoy needs a schedule, for it is used without a test for null.
        c->get_schedule()->sprintf_schedule(buf);
        buf.printf("/%d/%d/%d/%d/%d/%d/%d", (int)c->get_state(), (int)c->get_line().get_id(),
                   (int)c->get_no_load(), (int)c->get_withdraw(), (int)c->get_wait_lock(),
                   (int)c->get_schedule()->is_editing_finished(), (int)c->get_alte_richtung());
        return buf.get_str();
    }
    // The convoy's "AB" shares no stop with road_line, so joining it by mistake would show in the
    // snapshot. The train line has an empty schedule; its type alone matters.
    void make_world() {
        cnv = convoy_of(me, "AB");
        foreign = convoy_of(other, "CD");
        road_line = line_of(me, schedule_of("CD", 1));
        train_line = line_of(me, new train_schedule_t());
        foreign_line = line_of(other, schedule_of("CD", 0));
    }
    player_t *me = nullptr, *other = nullptr;
    convoihandle_t cnv, foreign;
    linehandle_t road_line, train_line, foreign_line;
};
} // namespace

// The texts fail at checks all along the way, from the letter through ids, owner and line type to
// the schedule text. Both convoys must read as before after each of them, so a command may not
// change anything before it has been checked to its end.
TEST_F(change_convoi_test, refuses_bad_commands_and_changes_nothing) {
    make_world();
    std::string too_long = "g,{c},0|1|";
    // Adds 255 complete entries of six numbers, one more than the 254 allowed, so that their
    // number is what is refused.
    for (int i = 0; i < 255; i++) too_long += "0,0,0,0,0,0|";
    const char* refused[] = {
        "q,{c}",                  // unknown letter
        "",                       // empty
        "n",                      // no id
        "n,",                     // no digits
        "n,-1",                   // signed id
        "n,{c}x",                 // garbage after the id
        "n,65536",                // id past 16 bits
        "n,99999999999999999999", // number overflow
        "n,0",                    // the null handle
        "n,4000",                 // unbound
        "n,{o}",                  // another company's convoy
        "s,{c},0",                // state outside 1 to 18
        "s,{c},19",               //
        "s,{c},",                 //
        "s,{c},1x",               //
        "s,{c},4294967297",       // overflow
        "l,{c},4000",             // unknown line
        "l,{c},0",                //
        "l,{c},{t}",              // line of another type
        "l,{c},{f}",              // another company's line
        "l,{c},{l},70000",        // current stop overflows
        "l,{c},{l},",             //
        "l,{c},{l},1,2",          //
        "l,{c},99999999999",      //
        "g,{c}",                  // no schedule text
        "g,{c},0|2|",             // wrong type
        "g,{c},0|1|1,2",          // incomplete
        "g,{c},0|1|1,2,0,0,0,0",  // incomplete entry termination
        too_long.c_str(),         // more than 254 entries
    };
    const std::string before = snapshot(cnv);
    const std::string foreign_before = snapshot(foreign);
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(run(text));
        EXPECT_EQ(snapshot(cnv), before);
        EXPECT_EQ(snapshot(foreign), foreign_before);
        EXPECT_EQ(road_line->count_convoys(), 0u);
    }
}

TEST_F(change_convoi_test, carries_out_each_letter) {
    make_world();
    ASSERT_TRUE(run("n,{c}"));
    EXPECT_TRUE(cnv->get_no_load());
    ASSERT_TRUE(run("n,{c}"));
    EXPECT_FALSE(cnv->get_no_load());

    // After the id come the current stop, the schedule type and one group of six numbers per
    // entry. The first three are the position, so x 4 and 6 give C and D; the fourth is the
    // minimum load, 50 at C.
    ASSERT_TRUE(run("g,{c},7|1|4,0,0,50,0,0|6,0,0,0,0,0|"));
    EXPECT_EQ(entries_of(cnv->get_schedule()), "CD");
    // The text named entry 7 of two; the convoy heads for the last.
    EXPECT_EQ(cnv->get_schedule()->get_current_stop(), 1);
    EXPECT_EQ(cnv->get_schedule()->get_entry(0).minimum_loading, 50);
    EXPECT_TRUE(cnv->get_schedule()->is_editing_finished());
    EXPECT_EQ(cnv->get_state(), convoi_t::EDIT_SCHEDULE);

    ASSERT_TRUE(run("l,{c},{l}"));
    EXPECT_EQ(cnv->get_line(), road_line);
    EXPECT_EQ(cnv->get_schedule()->get_current_stop(), 1);
    // A number after the line chooses the entry. 0 is taken as given; 300 fits 16 bits but lies
    // past the two entries, so the last one, 1, is used.
    ASSERT_TRUE(run("l,{c},{l},0"));
    EXPECT_EQ(cnv->get_schedule()->get_current_stop(), 0);
    ASSERT_TRUE(run("l,{c},{l},300"));
    EXPECT_EQ(cnv->get_schedule()->get_current_stop(), 1);
    EXPECT_EQ(road_line->count_convoys(), 1u);

    cnv->set_state(convoi_t::DRIVING);
    ASSERT_TRUE(run("s,{c},1"));
    EXPECT_EQ(cnv->get_state(), convoi_t::EDIT_SCHEDULE);
    EXPECT_FALSE(cnv->get_schedule()->is_editing_finished());
    ASSERT_TRUE(run("s,{c},18"));
    EXPECT_EQ(cnv->get_state(), convoi_t::COUPLED_LOADING);

    ASSERT_TRUE(run("f,{c}"));
    EXPECT_EQ(cnv->get_state(), convoi_t::EDIT_SCHEDULE);
    EXPECT_EQ(cnv->get_wait_lock(), 25000);

    // 'r' parts the convoy behind; with none behind it changes nothing.
    {
        convoihandle_t behind = convoy_of(me, "AB");
        cnv->set_state(convoi_t::LOADING);
        ASSERT_TRUE(cnv->couple_convoi(behind));
        ASSERT_TRUE(run("r,{c}"));
        EXPECT_FALSE(cnv->get_coupling_convoi().is_bound());
        EXPECT_EQ(behind->get_state(), convoi_t::LOADING);
        const std::string alone = snapshot(cnv);
        ASSERT_TRUE(run("r,{c}"));
        EXPECT_EQ(snapshot(cnv), alone);
        cnv->set_state(convoi_t::EDIT_SCHEDULE);
    }

    // Without vehicles no depot can be reached; the convoy keeps its schedule.
    const std::string before = snapshot(cnv);
    ASSERT_TRUE(run("d,{c}"));
    EXPECT_EQ(snapshot(cnv), before);

    cnv->set_state(convoi_t::DRIVING);
    ASSERT_TRUE(run("x,{c}"));
    // On the road 'x' sets the state and leaves the object alive, so it can still be read here and
    // the teardown deletes it.
    EXPECT_EQ(cnv->get_state(), convoi_t::SELF_DESTRUCT);
    // An empty convoy that is withdrawn goes out of service.
    cnv = convoy_of(me, "AB");
    ASSERT_TRUE(run("w,{c}"));
    EXPECT_TRUE(cnv->get_withdraw());
    EXPECT_TRUE(cnv->get_no_load());
    EXPECT_EQ(cnv->get_state(), convoi_t::SELF_DESTRUCT);
    // Loading again ends the withdrawal.
    ASSERT_TRUE(run("n,{c}"));
    EXPECT_FALSE(cnv->get_no_load());
    EXPECT_FALSE(cnv->get_withdraw());
    // In its depot the depot takes it apart.
    depot_t* dep = ground(8, 0)->get_depot();
    // This convoy is not in the convoys list. That fits, because 'x' in a depot destroys it at
    // once, as the unbound handle shows.
    convoihandle_t parked = dep->add_convoi(false);
    cnv = parked;
    ASSERT_TRUE(run("x,{c}"));
    EXPECT_FALSE(parked.is_bound());
    EXPECT_EQ(dep->convoi_count(), 0u);
}

TEST_F(change_convoi_test, ids_above_32767_and_the_convoys_own_command_reach_the_convoy) {
    make_world();
    convoi_t* high = new convoi_t(me, "high");
    // Read as a signed 16-bit number, 40000 would be 40000 - 65536 = -25536, so the id has to be
    // handled unsigned all the way. The handle is made by hand to get exactly that id.
    convoihandle_t h(high, (uint16)40000);
    convoys.push_back(h);
    tool_change_convoi_t tool;
    tool.set_default_param("n,40000");
    bool suspended = false;
    EXPECT_EQ(world.call_work(&tool, me, koord3d::invalid, suspended), nullptr);
    EXPECT_TRUE(high->get_no_load());
    // Through the world's tool selection, as windows issue it.
    cnv->call_convoi_tool('n');
    EXPECT_TRUE(cnv->get_no_load());
    // call_convoi_tool adds letter and id itself; the caller gives what follows them, here a
    // schedule whose single entry at x 6 is D.
    cnv->call_convoi_tool('g', "0|1|6,0,0,0,0,0|");
    EXPECT_EQ(entries_of(cnv->get_schedule()), "D");
}
