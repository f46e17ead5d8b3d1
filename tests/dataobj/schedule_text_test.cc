/*
 * Checks the text form of a schedule, the comparisons between two schedules, the way back and the
 * names shown for stops. Most tests put entries straight into the list, so they can use positions
 * without a map or ones that append would refuse. The text tests write and parse without any
 * layout, while comparing and naming need the tiles, because stops, depots and plain road are told
 * apart there. Tests with a depot lay out the map first and then place the depot on its tile.
 */
#include <gtest/gtest.h>

#include <string>

#include "../stops_kit.h"
#include "../utils/log_capture.h"
#include "dataobj/translator.h"
#include "jordepot_kinds.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"

namespace {
class schedule_text_test : public stops_test {
protected:
    koord3d at(sint16 x) { return koord3d(x, 0, 0); }
    // Puts a road depot without an owner on a tile of the map already laid out.
    void depot(sint16 x) {
        ground(x, 0)->obj_add(new strassendepot_t(at(x), nullptr, road_depot->get_tile(0u)));
    }
    // A schedule of the road tiles at the given x positions (-1 puts an unchecked invalid entry).
    static void fill(schedule_t& s, std::initializer_list<int> xs) {
        // Adds to what is already there and leaves the current index alone, so repeated calls
        // build up one schedule.
        for (int x : xs) {
            schedule_entry_t e;
            if (x >= 0) e.pos = koord3d((sint16)x, 0, 0);
            s.get_entries().append(e);
        }
    }
    static std::string text(const schedule_t& s) {
        cbuffer_t buf;
        s.sprintf_schedule(buf);
        return buf.get_str();
    }
    static std::string name(karte_t* w, const player_t* p, const schedule_entry_t& e, int max_chars) {
        cbuffer_t buf;
        schedule_t::gimme_stop_name(buf, w, p, e, max_chars);
        return buf.get_str();
    }
};
} // namespace

TEST_F(schedule_text_test, writes_the_documented_form) {
    truck_schedule_t bus;
    schedule_entry_t a;
    a.pos = koord3d(12, 34, 5);
    a.minimum_loading = 50;
    bus.get_entries().append(a);
    schedule_entry_t b;
    b.pos = koord3d(40, 8, 6);
    bus.get_entries().append(b);
    bus.set_current_stop(1);
    // The text starts with the current index and the type number, 1 for a truck. Each entry then
    // has x, y, z, minimum load, waiting time shift and coupling point, closed by a bar. An empty
    // train schedule is just the head, with type 2.
    EXPECT_EQ(text(bus), "1|1|12,34,5,50,0,0|40,8,6,0,0,0|");
    EXPECT_EQ(text(train_schedule_t()), "0|2|");
}

TEST_F(schedule_text_test, parses_texts_and_refuses_malformed_ones_with_their_message) {
    const std::string wrong_end = "incomplete entry termination!";
    const std::string short_entry = "incomplete string!";
    // The head of an empty truck schedule, extended to exactly 254 entries. One of the cases adds
    // one more to pass the limit.
    std::string many = "0|1|";
    for (int i = 0; i < 254; i++) many += "1,2,0,0,0,0|";
    // A refused text leaves the schedule empty with current index 0, not half read. In an accepted
    // one a current index past the end becomes 0, and 257 is first cut to 8 bits, giving 1, which
    // is in range with two entries.
    struct case_t {
        const char* what;
        std::string text;
        bool ok;
        int count;
        int current;
        std::string message; // "" when nothing must be logged
    } cases[] = {
        {"empty schedule", "0|1|", true, 0, 0, ""},
        {"one entry, current stop clamped", "1|1|12,34,5,50,0,0|", true, 1, 0, ""},
        {"current stop in range kept", "1|1|1,1,0,0,0,0|2,2,0,0,0,0|", true, 2, 1, ""},
        {"current stop past 8 bits is cut", "257|1|1,1,0,0,0,0|2,2,0,0,0,0|", true, 2, 1, ""},
        {"a byte of 128 ends the entries", "0|1|1,1,0,0,0,0|\x80junk", true, 1, 0, ""},
        {"254 entries", many, true, 254, 0, ""},
        {"255 entries", many + "1,2,0,0,0,0|", false, 0, 0, "more than 254 entries!"},
        {"empty text", "", false, 0, 0, ""},
        {"no bar", "3", false, 0, 0, wrong_end},
        {"no bar after the type", "0|1", false, 0, 0, wrong_end},
        {"wrong type", "0|2|", false, 0, 0, "schedule has wrong type (2)! should have been 1."},
        {"entry without closing bar", "1|1|12,34,5,50,0,0", false, 0, 0, wrong_end},
        {"entry too short", "1|1|12,34,5|", false, 0, 0, short_entry},
        {"entry ends in the text", "1|1|12,34", false, 0, 0, short_entry},
        {"seven numbers", "0|1|1,2,3,4,5,6,7|", false, 0, 0, wrong_end},
        {"overlong numbers wrap, never overflow", "0|1|99999999999999999999,-99999999999,0,0,0,0|", true, 1,
         0, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        log_capture_t log;
        truck_schedule_t s;
        // The three old entries must be gone after each text, accepted or refused, so the counts
        // below also show that nothing old remains.
        fill(s, {1, 2, 3});
        EXPECT_EQ(s.sscanf_schedule(c.text.c_str()), c.ok);
        EXPECT_EQ(s.get_count(), c.count);
        EXPECT_EQ(s.get_current_stop(), c.current);
        // Where no message is expected, the log must not mention the parser at all.
        if (c.message.empty()) {
            EXPECT_EQ(log.text().find("sscanf_schedule"), std::string::npos) << log.text();
        } else {
            EXPECT_NE(log.text().find(c.message), std::string::npos) << log.text();
        }
    }
    truck_schedule_t s;
    EXPECT_FALSE(s.sscanf_schedule(nullptr));
    // Each field is cut to its width: z and the settings to 8 bits, x and y to 16.
    ASSERT_TRUE(s.sscanf_schedule("0|1|65537,-2,257,300,-1,513|"));
    const schedule_entry_t& e = s.get_entry(0);
    EXPECT_EQ(e.pos, koord3d(1, -2, 1));
    EXPECT_EQ(e.minimum_loading, 44);
    EXPECT_EQ(e.waiting_time_shift, -1);
    EXPECT_EQ(e.coupling_point, 1);
}

TEST_F(schedule_text_test, written_text_reads_back_equal) {
    train_schedule_t s;
    for (int i = 0; i < 5; i++) {
        schedule_entry_t e;
        // Covers negative, zero and positive values: x runs from -600 to 600 and z from -2 to 2,
        // while the shift below goes down to -4. A lost sign or swapped field would show in the
        // comparison.
        e.pos = koord3d((sint16)(i * 300 - 600), (sint16)(7 - i), (sint8)(i - 2));
        e.minimum_loading = (uint8)(i * 25);
        e.waiting_time_shift = (sint8)(-i);
        e.coupling_point = (uint8)(i % 3);
        s.get_entries().append(e);
    }
    s.set_current_stop(3);
    const std::string t = text(s);
    train_schedule_t back;
    ASSERT_TRUE(back.sscanf_schedule(t.c_str()));
    ASSERT_EQ(back.get_count(), s.get_count());
    for (uint8 i = 0; i < s.get_count(); i++) EXPECT_TRUE(back.get_entry(i) == s.get_entry(i)) << (int)i;
    EXPECT_EQ(back.get_current_stop(), 3);
    // Writing the parsed schedule again must give the same text, which also covers the head with
    // type and current index.
    EXPECT_EQ(text(back), t);
}

TEST_F(schedule_text_test, matches_passes_depots_and_compares_order) {
    layout({"A-B-#-"});
    depot(4);
    // The names are x positions in the layout. Entries at D are passed over, so {A, D, B} equals
    // {A, B}, but {B, A} does not, because the order counts.
    const int A = 0, B = 2, D = 4;
    struct case_t {
        std::initializer_list<int> one, two;
        bool same;
    } cases[] = {
        {{A, B}, {A, D, B}, true}, {{A, B}, {B, A}, false},      {{A, B}, {A, B, A}, false},
        {{A, B, D}, {A, B}, true}, {{D, A, B}, {A, B, D}, true}, {{A}, {}, false},
    };
    for (const case_t& c : cases) {
        truck_schedule_t one, two;
        fill(one, c.one);
        fill(two, c.two);
        // Each pair is asked both ways, as the answer must not depend on which schedule is the
        // longer one.
        EXPECT_EQ(one.matches(&world, &two), c.same);
        EXPECT_EQ(two.matches(&world, &one), c.same);
    }
    truck_schedule_t s;
    fill(s, {A});
    EXPECT_TRUE(s.matches(&world, &s));
    EXPECT_FALSE(s.matches(&world, nullptr));
}

TEST_F(schedule_text_test, similar_compares_the_usable_stops_as_sets) {
    layout({"A-B-C-"});
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(2, player_t::HUMAN);
    player_t* me = world.get_player(0);
    // A and B are this company's, C another's.
    for (sint16 x = 0; x <= 4; x += 2) {
        // Columns 0, 2 and 4 give the letters A, B and C.
        const char c = (char)('A' + x / 2);
        grund_t* gr = ground(x, 0);
        // Replaces the stop from the layout with one of the wanted owner. The old stop gives up
        // its tile before it is destroyed, and the new one takes its place in stops, so that
        // stop() finds it.
        stop(c)->rem_grund(gr);
        haltestelle_t::destroy(stops[c]);
        stops[c] = haltestelle_t::create(koord(x, 0), world.get_player(c == 'C' ? 2 : 0));
        stops[c]->add_grund(gr);
    }
    // The waypoint is plain road without a stop and does not count. Neither does C, which belongs
    // to another company, so {A, B, C} is similar to {B, A}. Order and repeats do not matter
    // either.
    const int A = 0, B = 2, C = 4, waypoint = 1;
    struct case_t {
        std::initializer_list<int> one, two;
        bool same;
    } cases[] = {
        {{A, B, A}, {B, A}, true}, {{A, waypoint, B}, {B, A}, true},
        {{A, B, C}, {B, A}, true}, {{A, B}, {A}, false},
        {{A}, {B}, false},
    };
    for (const case_t& c : cases) {
        truck_schedule_t one, two;
        fill(one, c.one);
        fill(two, c.two);
        EXPECT_EQ(one.similar(&two, me), c.same);
        EXPECT_EQ(two.similar(&one, me), c.same);
    }
    truck_schedule_t one, two;
    fill(one, {A, B, C});
    fill(two, {A, B});
    // Seen by company 2, stop C does count, and only one of the schedules has it.
    EXPECT_FALSE(one.similar(&two, world.get_player(2)));
    EXPECT_FALSE(one.similar(nullptr, me));
}

TEST_F(schedule_text_test, return_way_appends_the_way_back) {
    // The way back repeats the inner entries in reverse, without the last and the first. So n
    // entries become 2n - 2: 4 give 6, and 2 stay 2.
    struct case_t {
        int n;
        std::vector<int> xs;
    } cases[] = {
        {2, {0, 1}},
        {3, {0, 1, 2, 1}},
        {4, {0, 1, 2, 3, 2, 1}},
    };
    for (const case_t& c : cases) {
        truck_schedule_t s;
        for (int i = 0; i < c.n; i++) fill(s, {i});
        s.add_return_way();
        std::vector<int> got;
        for (uint8 i = 0; i < s.get_count(); i++) got.push_back(s.get_entry(i).pos.x);
        EXPECT_EQ(got, c.xs);
    }
    truck_schedule_t big;
    // 126 entries grow to 2 * 126 - 2 = 250. With 127 nothing is added and the schedule stays as
    // it was.
    for (int i = 0; i < 126; i++) fill(big, {i});
    big.add_return_way();
    EXPECT_EQ(big.get_count(), 250);
    truck_schedule_t too_big;
    for (int i = 0; i < 127; i++) fill(too_big, {i});
    too_big.add_return_way();
    EXPECT_EQ(too_big.get_count(), 127);
}

TEST_F(schedule_text_test, stop_names_shorten_or_carry_load_and_position) {
    layout({"A-#"});
    depot(2);
    stop('A')->set_name("Central Station East");
    schedule_entry_t e;
    e.pos = at(0);
    e.minimum_loading = 30;
    // The limit includes the dots: seven letters and three dots make 10. A limit of 0 means the
    // long form with load and position, while a positive limit gives the name alone, uncut if it
    // fits.
    EXPECT_EQ(name(&world, owner, e, 10), "Central...");
    EXPECT_EQ(name(&world, owner, e, 0), "30% Central Station East (0,0,0)");
    EXPECT_EQ(name(&world, owner, e, 40), "Central Station East");
    // The minimum load of 30 is still set on the entry but appears only for a stop, not for a
    // depot or waypoint.
    e.pos = at(2);
    EXPECT_EQ(name(&world, owner, e, 0), std::string(translator::translate("Depot")) + " (2,0,0)");
    e.pos = at(1);
    EXPECT_EQ(name(&world, owner, e, 0), std::string(translator::translate("Wegpunkt")) + " (1,0,0)");
    // A position off the map gets a text of its own, which is shortened like a name. With a limit
    // of 3 only the dots remain.
    e.pos = koord3d(50, 50, 0);
    EXPECT_EQ(name(&world, owner, e, 3), "...");
    EXPECT_EQ(name(&world, owner, e, 100), translator::translate("Invalid coordinate"));
}
