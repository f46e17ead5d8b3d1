/*
 * Checks how schedules take, refuse, repair and save their entries, on small maps drawn from text
 * rows where each character is one tile. A test lays out its map first, because the positions it
 * adds are looked up there. Much of the checking concerns the index of the current entry, which
 * has to follow its place when entries before it come or go. Refusals are read from the top news
 * window, so open windows are closed before the refusal being tested. The last test sends
 * schedules through the savegame layout of several versions, and also writes damaged records by
 * hand.
 */
#include <gtest/gtest.h>

#include "../stops_kit.h"
#include "../test_objects.h"
#include "dataobj/translator.h"
#include "gui/messagebox.h"
#include "utils/log_capture.h"

namespace {
class schedule_test : public stops_test {
protected:
    // The x positions of the entries.
    static std::vector<int> xs(const schedule_t& s) {
        std::vector<int> v;
        // An 8 bit index is enough because a schedule holds at most 254 entries.
        for (uint8 i = 0; i < s.get_count(); i++) v.push_back(s.get_entry(i).pos.x);
        return v;
    }
    // The text of the top news window, "" when none is open.
    static std::string news() {
        // The cast gives null both when no window is open and when the top one is of another kind,
        // so either case yields the empty text.
        const news_window* n = dynamic_cast<const news_window*>(win_get_top());
        return n ? n->get_text() : "";
    }
};
} // namespace

TEST_F(schedule_test, inserting_keeps_the_current_entry_and_appending_stops_at_254) {
    layout({"------"});
    truck_schedule_t s;
    ASSERT_TRUE(s.insert(ground(0, 0)));
    EXPECT_EQ(s.get_count(), 1);
    EXPECT_EQ(s.get_current_stop(), 0);
    for (sint16 x = 1; x < 5; x++) s.append(ground(x, 0));
    s.set_current_stop(2);
    // The new entry goes in at the current index 2, in front of the place with x = 2. That place
    // moves to index 3 and the current index moves with it.
    ASSERT_TRUE(s.insert(ground(5, 0)));
    EXPECT_EQ(xs(s), (std::vector<int>{0, 1, 5, 2, 3, 4}));
    EXPECT_EQ(s.get_current_stop(), 3);
    while (s.get_count() < 253) s.append(ground(0, 0));
    // Brings the count from 253 to 254, the last one accepted. Both append and insert refuse after
    // this.
    EXPECT_TRUE(s.append(ground(1, 0)));
    EXPECT_EQ(s.get_count(), 254);
    // Closes earlier windows so that the text read next comes from the refusal below.
    destroy_all_win(true);
    EXPECT_FALSE(s.append(ground(1, 0)));
    EXPECT_EQ(news(), translator::translate("Maximum 254 stops\nin a schedule!\n"));
    EXPECT_FALSE(s.insert(ground(1, 0)));
    EXPECT_EQ(s.get_count(), 254);
}

TEST_F(schedule_test, each_kind_accepts_only_its_tiles) {
    // One tile of each sort in a row: land, road, track, water and a road depot, at x = 0 to 4.
    // The flags in the table follow the same order.
    layout({".-=~#"});
    // Each row owns its schedule, which is deleted at the end of its turn in the loop. The depot
    // counts for the truck but not for the train.
    struct case_t {
        const char* kind;
        schedule_t* s;
        bool land, road, track, water, depot;
    } cases[] = {
        {"truck", new truck_schedule_t(), false, true, false, false, true},
        {"train", new train_schedule_t(), false, false, true, false, false},
        {"tram", new tram_schedule_t(), false, false, true, false, false},
        {"ship", new ship_schedule_t(), false, false, false, true, false},
        {"air", new airplane_schedule_t(), true, true, true, true, true},
        {"monorail", new monorail_schedule_t(), false, false, false, false, false},
    };
    for (case_t& c : cases) {
        SCOPED_TRACE(c.kind);
        const bool got[] = {c.s->is_stop_allowed(ground(0, 0)), c.s->is_stop_allowed(ground(1, 0)),
                            c.s->is_stop_allowed(ground(2, 0)), c.s->is_stop_allowed(ground(3, 0)),
                            c.s->is_stop_allowed(ground(4, 0))};
        const bool want[] = {c.land, c.road, c.track, c.water, c.depot};
        for (int i = 0; i < 5; i++) EXPECT_EQ(got[i], want[i]) << "tile " << i;
        destroy_all_win(true);
        const uint8 before = c.s->get_count();
        // The aircraft schedule accepts the land tile, so the refusal can be tried only with the
        // others. In both cases the count must be the same afterwards.
        if (!c.land) {
            EXPECT_FALSE(c.s->append(ground(0, 0)));
            EXPECT_EQ(news(), translator::translate(c.s->get_error_msg()));
        }
        EXPECT_EQ(c.s->get_count(), before);
        delete c.s;
    }
    // An aircraft refuses a stop tile without a runway.
    layout({"A"});
    airplane_schedule_t air;
    EXPECT_FALSE(air.is_stop_allowed(ground(0, 0)));
    EXPECT_EQ(tram_schedule_t().get_type(), schedule_t::tram_schedule);
    EXPECT_EQ(tram_schedule_t().get_waytype(), tram_wt);
    EXPECT_EQ(maglev_schedule_t().get_waytype(), maglev_wt);
    EXPECT_EQ(maglev_schedule_t().get_type(), schedule_t::maglev_schedule);
}

TEST_F(schedule_test, cleanup_and_remove_repair_the_current_entry) {
    layout({"------"});
    // A value of -1 stands for an invalid entry. Neighbours at the same place are merged, and the
    // last entry counts as a neighbour of the first. In {2, 3, 3, 4} one 3 goes, so the current
    // place 4 moves from index 3 to 2.
    struct case_t {
        std::vector<int> in;
        uint8 current;
        std::vector<int> out;
        uint8 current_after;
    } cases[] = {
        {{0, 0, 1, 0}, 0, {1, 0}, 0},    // A,A,B,A -> B,A
        {{0, -1, -1, 1}, 3, {0, 1}, 1},  // invalid entries go
        {{2, 3, 3, 4}, 3, {2, 3, 4}, 2}, // the current entry stays the same place
        {{5}, 0, {5}, 0},
        {{3, 3}, 1, {3}, 0},             // one stop repeated stays that stop
        {{-1, 2, -1, 2}, 3, {2}, 0},
    };
    for (const case_t& c : cases) {
        truck_schedule_t s;
        for (int x : c.in) {
            if (x < 0) {
                // Put straight into the list, since append would check the tile and a default
                // entry has no valid one.
                s.get_entries().append(schedule_entry_t());
            } else {
                s.append(ground((sint16)x, 0));
            }
        }
        s.set_current_stop(c.current);
        s.cleanup();
        EXPECT_EQ(xs(s), c.out);
        EXPECT_EQ(s.get_current_stop(), c.current_after);
    }
    truck_schedule_t s;
    for (sint16 x = 0; x < 3; x++) s.append(ground(x, 0));
    // Removing the last entry while it is current leaves no entry at index 2, so the index falls
    // back to 1.
    s.set_current_stop(2);
    EXPECT_TRUE(s.remove());
    EXPECT_EQ(s.get_current_stop(), 1);
    s.set_current_stop(0);
    EXPECT_TRUE(s.remove());
    EXPECT_TRUE(s.remove());
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.get_current_stop(), 0);
    // With nothing left, remove reports false, and the current and next entry are the shared
    // dummy. The addresses are compared to prove it is that very object.
    EXPECT_FALSE(s.remove());
    EXPECT_EQ(&s.get_current_entry(), &schedule_t::dummy_entry);
    EXPECT_EQ(&s.get_next_entry(), &schedule_t::dummy_entry);
}

TEST_F(schedule_test, neighbouring_stops_need_enough_entries) {
    layout({"A-B-C"});
    truck_schedule_t s;
    s.append(ground(0, 0));
    // The next stop needs two entries and the previous one three. With A and B the next stop after
    // A is B, and none is left when B is the stop to pass over. Once C is added, the stop before A
    // is C, going round the end.
    EXPECT_FALSE(s.get_next_halt(nullptr, halthandle_t()).is_bound());
    s.append(ground(2, 0));
    EXPECT_EQ(s.get_next_halt(nullptr, halthandle_t()), stop('B'));
    EXPECT_FALSE(s.get_next_halt(nullptr, stop('B')).is_bound());
    EXPECT_FALSE(s.get_prev_halt(nullptr).is_bound());
    s.append(ground(4, 0));
    EXPECT_EQ(s.get_prev_halt(nullptr), stop('C'));
    // The copy belongs to the caller, hence the delete below. It keeps the kind of schedule as
    // well as the entries.
    schedule_t* copy = s.copy();
    EXPECT_EQ(xs(*copy), xs(s));
    EXPECT_EQ(copy->get_type(), schedule_t::truck_schedule);
    delete copy;
}

TEST_F(schedule_test, the_record_round_trips_and_repairs_broken_counts) {
    layout({"------"});
    truck_schedule_t s;
    // The settings differ from entry to entry. Entry 2 carries a load of 20 and a coupling point
    // of 2, the values checked after reading.
    for (sint16 x = 0; x < 3; x++) s.append(ground(x, 0), (uint8)(10 * x), (uint8)x, (uint8)(x % 3));
    s.set_current_stop(1);
    for (const char* version : {"0.120.8.22", "0.101.0", "0.99.11", "0.86.9"}) {
        SCOPED_TRACE(version);
        truck_schedule_t back;
        ASSERT_TRUE(save_round_trip(
            "fahrplan", loadsave_t::binary, version, [&](loadsave_t* f) { s.rdwr(f); },
            [&](loadsave_t* f) { back.rdwr(f); }));
        EXPECT_EQ(xs(back), xs(s));
        EXPECT_EQ(back.get_current_stop(), 1);
        EXPECT_TRUE(back.is_editing_finished());
        EXPECT_EQ(back.get_entry(2).minimum_loading, 20);
        // Of the versions tried, only the newest brings the coupling point back; the others read
        // it as 0. The texts are compared with strcmp because == would compare pointers.
        EXPECT_EQ(back.get_entry(2).coupling_point, strcmp(version, "0.120.8.22") == 0 ? 2 : 0);
    }
    // Raw records: a count of 255, a negative old count and a current entry past the count.
    struct case_t {
        const char* what;
        const char* version;
        sint32 count;
        // The count is what the record announces, written is how many entries really follow. The
        // last row has a current index of 7 with 3 entries and is reset to 0.
        uint32 written, current;
        uint8 count_read, current_read;
        const char* logged;
    } cases[] = {
        {"255 entries", "0.120.8.22", 255, 255, 0, 254, 0, "dropped"},
        {"negative count", "0.100.0", -4, 0, 0, 0, 0, "with 0 entries"},
        {"current past count", "0.120.8.22", 3, 3, 7, 3, 0, "current_stop 7 >count 3 => current_stop = 0"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        log_capture_t log;
        truck_schedule_t back;
        const bool old = strcmp(c.version, "0.100.0") == 0;
        ASSERT_TRUE(save_round_trip(
            "fahrplan", loadsave_t::binary, c.version,
            [&](loadsave_t* f) {
                // The older layout has the current index and the count as 32 bit values, the count
                // signed, so -4 can be stored there. The newer one uses a byte for each. The index
                // comes first in both.
                if (old) {
                    uint32 cs = c.current;
                    sint32 n = c.count;
                    f->rdwr_long(cs);
                    f->rdwr_long(n);
                } else {
                    uint8 cs = (uint8)c.current, n = (uint8)c.count;
                    f->rdwr_byte(cs);
                    f->rdwr_byte(n);
                }
                for (uint32 i = 0; i < c.written; i++) {
                    // The remainder keeps the positions on the six tiles of the map, however many
                    // entries are written.
                    koord3d p((sint16)(i % 6), 0, 0);
                    p.rdwr(f);
                    // Three settings of one byte each follow the position, all zero. Only the
                    // newer layout gets here, as the old case writes no entries.
                    uint8 b = 0;
                    f->rdwr_byte(b);
                    f->rdwr_byte(b);
                    f->rdwr_byte(b);
                }
            },
            [&](loadsave_t* f) { back.rdwr(f); }));
        EXPECT_EQ(back.get_count(), c.count_read);
        EXPECT_EQ(back.get_current_stop(), c.current_read);
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
}
