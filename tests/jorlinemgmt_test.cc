// A company's line management: creation, order, listing, applying a changed schedule, and the
// record of all lines with its repair of a line stored with id 0 and its refusals.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "convoy_kit.h"
#include "generated_world.h"
#include "savegame_writer.h"
#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "gui/schedule_list.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "test_objects.h"
#include "world_save_helper.h"

namespace {
// Works on the line management of the test company itself, so lines made in a test sit in the list
// that is sorted, saved and read back.
class linemgmt_test : public convoy_world {
protected:
    jorlinemgmt_t& mgmt() { return owner->jorlinemgmt; }
    void SetUp() override {
        convoy_world::SetUp();
        // The stops A, B and C stand at x = 0, 3 and 6, the positions used for the schedules
        // below.
        draw({"A##B##C"});
    }
    std::vector<std::string> names(const vector_tpl<linehandle_t>& lines) {
        std::vector<std::string> v;
        for (linehandle_t l : lines) v.push_back(l->get_name());
        return v;
    }
    linehandle_t named(const char* name, int type = jorline_t::truckline) {
        linehandle_t l = mgmt().create_line(type, owner);
        l->set_name(name);
        return l;
    }
};

// Writes one line the way a line management record holds it (type, then the line record).
void write_line(loadsave_t* f, sint32 type, const char* name, uint16 id, sint64 revenue = 0) {
    f->rdwr_long(type);
    // The rdwr calls take variables they could also fill when reading, hence a local for each
    // value.
    plainstring n(name);
    f->rdwr_str(n);
    f->rdwr_short(id);
    truck_schedule_t s;
    s.rdwr(f);
    // Kind by kind, oldest month first: month 11 comes first and the current month last. Only this
    // month's revenue can differ from 0, which lets a test recognise the line by it.
    for (int kind = 0; kind < MAX_LINE_COST; kind++)
        for (int month = 11; month >= 0; month--) {
            sint64 v = kind == LINE_REVENUE && month == 0 ? revenue : 0;
            f->rdwr_longlong(v);
        }
    bool withdraw = false;
    f->rdwr_bool(withdraw);
    sint32 spare = 0;
    f->rdwr_long(spare);
}
} // namespace

TEST_F(linemgmt_test, lines_sort_by_their_bracket_number_then_bytes_then_id) {
    named("(10) Line");
    named("Bus");
    named("(2) Line");
    named("Alpha");
    // Bracket numbers compare as numbers, so 2 comes before 10 although the byte '1' is lower than
    // '2'. Names without a bracket follow after all of these.
    mgmt().sort_lines();
    EXPECT_EQ(names(mgmt().get_line_list()),
              (std::vector<std::string>{"(2) Line", "(10) Line", "Alpha", "Bus"}));
    const linehandle_t late = named("Bus");
    // Two lines with number 3, the later letter created first: the order a, x can then come only
    // from comparing the bytes of the names.
    late->set_name("(3)x");
    const linehandle_t early = named("Bus");
    early->set_name("(3)a");
    mgmt().sort_lines();
    EXPECT_EQ(names(mgmt().get_line_list()),
              (std::vector<std::string>{"(2) Line", "(3)a", "(3)x", "(10) Line", "Alpha", "Bus"}));
    const linehandle_t twin = named("Bus");
    // Both names are "Bus", so the ids must decide. Without this last step equal names would have
    // no fixed order.
    EXPECT_TRUE(jorlinemgmt_t::compare_lines(mgmt().get_line_list()[5], twin));
    // A bracket without digits counts as 0 and the bytes decide: "(" is the start of "(0" and goes
    // first, while "(x" follows "(0)". The long row of nines must not wrap round to a small or
    // negative number. In the last row the byte 0xC3 has to compare as unsigned, above 'z' (0x7A);
    // as a signed char it would go first.
    struct case_t {
        const char *a, *b;
        bool before;
    } cases[] = {{"(-5) x", "(3) x", true},
                 {"(x", "(0)", false},
                 {"(99999999999999999999999", "(1", false},
                 {"(", "(0", true},
                 {"\xC3\xA9", "z", false}};
    const linehandle_t x = named("x"), y = named("y");
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.a);
        x->set_name(c.a);
        y->set_name(c.b);
        EXPECT_EQ(jorlinemgmt_t::compare_lines(x, y), c.before);
    }
}

TEST_F(linemgmt_test, listing_by_type_keeps_the_list_order) {
    const linehandle_t t1 = named("(1) a", jorline_t::tramline);
    named("(2) b", jorline_t::truckline);
    const linehandle_t t3 = named("(3) c", jorline_t::tramline);
    vector_tpl<linehandle_t> lines;
    // The vector isn't empty when get_lines receives it. The old entry must be cleared, or "(1) a"
    // would be listed twice.
    lines.append(t1);
    mgmt().get_lines(jorline_t::tramline, &lines);
    EXPECT_EQ(names(lines), (std::vector<std::string>{"(1) a", "(3) c"}));
    // The general type selects lines of every type, here all three.
    mgmt().get_lines(jorline_t::line, &lines);
    EXPECT_EQ(lines.get_count(), 3u);
    // A type without lines still empties the vector, so no result of the previous call is left
    // over.
    mgmt().get_lines(jorline_t::shipline, &lines);
    EXPECT_TRUE(lines.empty());
    mgmt().delete_line(t3);
    // Deleting an unbound handle does nothing: of three lines only t3 has gone.
    mgmt().delete_line(linehandle_t());
    EXPECT_EQ(mgmt().get_line_count(), 2u);
    // t3 is a copy of the handle, yet it too reads as unbound once the line is deleted, so copies
    // don't point at a dead line.
    EXPECT_FALSE(t3.is_bound());
}

TEST_F(linemgmt_test, types_outside_one_to_eight_stop_the_program) {
    // The nearest values on either side of the eight valid types. Each call runs in a child
    // process, so the abort leaves the company here untouched.
    EXPECT_DEATH(mgmt().create_line(0, owner), "Cannot create default line!");
    EXPECT_DEATH(mgmt().create_line(9, owner), "Cannot create default line!");
}

TEST_F(linemgmt_test, a_copied_schedule_and_its_application_to_the_convoys) {
    truck_schedule_t s;
    s.append(ground(0, 0));
    s.append(ground(3, 0));
    const linehandle_t l = mgmt().create_line(jorline_t::truckline, owner, &s);
    EXPECT_EQ(l->get_schedule()->get_count(), 2);
    // The line keeps a copy of its own, so the caller may change or drop s afterwards.
    EXPECT_NE(l->get_schedule(), &s);
    // Without convoys nothing happens, not even a rebuild of the connections.
    const uint8 counter = world->get_schedule_counter();
    mgmt().update_line(l);
    EXPECT_EQ(world->get_schedule_counter(), counter);

    // The convoy starts with the line's two stops, so the third stop seen below can come only from
    // update_line.
    const convoihandle_t cnv = convoy(at(1, 0), {}, 1, {at(0, 0), at(3, 0)});
    l->add_convoy(cnv);
    // Changing the line's schedule directly doesn't reach the convoys or the new stop. update_line
    // has to follow; it hands the schedule to the members and registers C.
    l->get_schedule()->append(ground(6, 0));
    mgmt().update_line(l);
    // A convoy in its depot takes the new schedule at once; the new stop knows the line.
    EXPECT_EQ(cnv->get_schedule()->get_count(), 3);
    EXPECT_EQ(cnv->get_line(), l);
    EXPECT_TRUE(stops['C']->get_registered_lines().is_contained(l));
    EXPECT_NE(world->get_schedule_counter(), counter);
    // The member's bookings count for the line too, in the line's own kinds.
    cnv->book(500, convoi_t::CONVOI_REVENUE);
    cnv->book(-20, convoi_t::CONVOI_WAYTOLL);
    EXPECT_EQ(l->get_finance_history(0, LINE_REVENUE), 500);
    EXPECT_EQ(l->get_finance_history(0, LINE_WAYTOLL), -20);
    // The member is taken out again, so the line is empty when the test ends.
    l->remove_convoy(cnv);
}

TEST_F(linemgmt_test, the_record_round_trips_in_list_order) {
    named("(5) five", jorline_t::shipline);
    named("(1) one", jorline_t::trainline)->book(777, LINE_REVENUE);
    std::vector<uint16> ids;
    // Ids are noted in list order, where "(1) one" stands first although it was created second, so
    // ids[0] belongs to the train line.
    for (linehandle_t l : mgmt().get_line_list()) ids.push_back(l.get_id());
    // The second pass saves the lines the first one loaded, so it also checks that lines read from
    // a record can be written again.
    for (const char* version : {"0.100.0", "0.120.8.22"}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(save_round_trip(
            "mgmt", loadsave_t::binary, version, [&](loadsave_t* f) { mgmt().rdwr(f, owner); },
            [&](loadsave_t* f) {
                // As in a fresh game, the stored ids are free.
                while (mgmt().get_line_count() > 0) mgmt().delete_line(mgmt().get_line_list()[0]);
                mgmt().rdwr(f, owner);
                // Follows rdwr on loading, once all lines of the record have been read.
                mgmt().finish_rd();
            }));
        ASSERT_EQ(mgmt().get_line_count(), 2u);
        const vector_tpl<linehandle_t>& back = mgmt().get_line_list();
        EXPECT_EQ(names(back), (std::vector<std::string>{"(1) one", "(5) five"}));
        EXPECT_EQ(back[0]->get_linetype(), jorline_t::trainline);
        EXPECT_EQ(back[0]->get_finance_history(0, LINE_REVENUE), 777);
        EXPECT_EQ(back[1]->get_linetype(), jorline_t::shipline);
        EXPECT_EQ(back[0].get_id(), ids[0]);
        EXPECT_EQ(back[1].get_id(), ids[1]);
    }
}

TEST_F(linemgmt_test, a_line_stored_with_id_zero_gets_the_highest_free_handle) {
    // Handle ids run from 0 to get_size() - 1, and 0 means no line, so this is the last slot a
    // line can have.
    const uint16 highest = (uint16)(linehandle_t::get_size() - 1);
    ASSERT_TRUE(save_round_trip(
        "zero", loadsave_t::binary, "0.120.8.22",
        [&](loadsave_t* f) {
            sint32 count = 2;
            f->rdwr_long(count);
            // Id 0 can't be kept, as a handle with it counts as unbound. The revenue 4242 shows
            // later that the line's contents survive the move to another id.
            write_line(f, jorline_t::truckline, "Old", 0, 4242);
            write_line(f, jorline_t::truckline, "(9) Line", 900);
        },
        [&](loadsave_t* f) {
            mgmt().rdwr(f, owner);
            mgmt().finish_rd();
        }));
    ASSERT_EQ(mgmt().get_line_count(), 2u);
    // Second in the list though first in the record: "(9) Line" has a bracket number and sorts
    // before "Old".
    const linehandle_t old = mgmt().get_line_list()[1];
    EXPECT_STREQ(old->get_name(), "Old");
    EXPECT_EQ(old.get_id(), highest);
    // The line holds a handle to itself, which must name the new slot just as the one in the list
    // does.
    EXPECT_EQ(old->get_handle(), old);
    // The management remembers which line was stored with id 0, so it can still be found after
    // getting its new id.
    EXPECT_EQ(mgmt().get_line_with_id_zero(), old);
    EXPECT_EQ(old->get_finance_history(0, LINE_REVENUE), 4242);
    EXPECT_EQ(mgmt().get_line_list()[0].get_id(), 900);
}

TEST_F(linemgmt_test, broken_records_are_refused_and_keep_what_was_read) {
    // write produces the record, and kept is the number of lines that must remain in the list
    // after the reader has refused it.
    struct case_t {
        const char* what;
        const char* version;
        std::function<void(loadsave_t*)> write;
        uint32 kept;
    } cases[] = {
        {"type 0", "0.120.8.22",
         [](loadsave_t* f) {
             sint32 n = 1;
             f->rdwr_long(n);
             write_line(f, 0, "a", 3);
         },
         0},
        {"type 9", "0.120.8.22",
         [](loadsave_t* f) {
             // The first line is valid and stays; the refusal at the second doesn't undo it.
             sint32 n = 2;
             f->rdwr_long(n);
             write_line(f, 1, "a", 3);
             write_line(f, 9, "b", 4);
         },
         1},
        {"two lines with id 0", "0.120.8.22",
         [](loadsave_t* f) {
             // Only one line can be the one stored with id 0. After the refusal neither is in the
             // list.
             sint32 n = 2;
             f->rdwr_long(n);
             write_line(f, 1, "a", 0);
             write_line(f, 1, "b", 0);
         },
         0},
        {"one id twice", "0.120.8.22",
         [](loadsave_t* f) {
             // Kept is 1 although two lines precede the repeated id: b with id 7 stays, while a,
             // stored with id 0, is dropped as in the row above.
             sint32 n = 3;
             f->rdwr_long(n);
             write_line(f, 1, "a", 0);
             write_line(f, 1, "b", 7);
             write_line(f, 1, "c", 7);
         },
         1},
        {"more lines than the file holds", "0.120.8.22",
         [](loadsave_t* f) {
             // The count promises a million lines, but the data ends after one. Reading must stop
             // at the end of the data instead of following the count.
             sint32 n = 1000000;
             f->rdwr_long(n);
             write_line(f, 1, "a", 3);
         },
         1},
        {"wrong header", "0.100.0",
         [](loadsave_t* f) {
             // The older version puts an object name before the count. A name that doesn't match
             // refuses the record, even with a plausible count of 0 behind it.
             f->wr_obj_id("Linemanagemenx");
             sint32 n = 0;
             f->rdwr_long(n);
         },
         0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // finish_rd isn't called after a refusal, so the lines kept must already be bound and
        // deletable as rdwr leaves them.
        EXPECT_FALSE(save_round_trip("broken", loadsave_t::binary, c.version, c.write,
                                     [&](loadsave_t* f) { mgmt().rdwr(f, owner); }));
        EXPECT_EQ(mgmt().get_line_count(), c.kept);
        for (linehandle_t l : mgmt().get_line_list()) EXPECT_TRUE(l.is_bound());
        while (mgmt().get_line_count() > 0) mgmt().delete_line(mgmt().get_line_list()[0]);
        // Every slot the refused lines took is free again.
        for (uint16 id = 1; id < linehandle_t::get_size(); id++) {
            linehandle_t h;
            h.set_id(id);
            ASSERT_FALSE(h.is_bound()) << id;
        }
    }
}

// A game whose companies have lines loads them back with the company.
class linemgmt_save_test : public world_save_test_base_t {
protected:
    linemgmt_save_test() : world_save_test_base_t("linemgmt_save_") {}
};

TEST_F(linemgmt_save_test, a_savegame_with_lines_loads) {
    // The object set name is a global setting; it is put back at the end for the tests that
    // follow.
    const std::string saved_objfilename = env_t::objfilename;
    env_t::objfilename = "pak/";
    world.init_tiles(16, 16);
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(3, player_t::HUMAN);
    // Company 0 gets a line as well, so the counts below show that each company receives its own
    // lines and not the other's.
    world.get_player(0)->jorlinemgmt.create_line(jorline_t::truckline, world.get_player(0));
    const linehandle_t l =
        world.get_player(3)->jorlinemgmt.create_line(jorline_t::tramline, world.get_player(3));
    l->set_name("Harbour tram");
    const uint16 id = l.get_id();
    const std::string path = folder + "lines.sve";
    // The second pass saves the world loaded in the first, so the line must come through two loads
    // with the same id.
    for (const char* version : {env_t::savegame_version_str, "0.100.0"}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(world.save(path.c_str(), loadsave_t::binary, version, true));
        ASSERT_TRUE(world.load(path.c_str()));
        ASSERT_EQ(world.get_player(3)->jorlinemgmt.get_line_count(), 1u);
        const linehandle_t back = world.get_player(3)->jorlinemgmt.get_line_list()[0];
        EXPECT_STREQ(back->get_name(), "Harbour tram");
        EXPECT_EQ(back->get_linetype(), jorline_t::tramline);
        EXPECT_EQ(back.get_id(), id);
        EXPECT_EQ(world.get_player(0)->jorlinemgmt.get_line_count(), 1u);
    }
    env_t::objfilename = saved_objfilename;
}

TEST_F(linemgmt_save_test, a_loaded_world_hands_out_the_next_line_id_the_saving_world_would) {
    const std::string saved_objfilename = env_t::objfilename;
    env_t::objfilename = "pak/";
    // The rows give no expected id; it is measured in the saving world for each row.
    const struct {
        const char* what;
        int lines;   // made in turn by companies 0 and 3
        int removed; // index of the line removed before saving, or -1
    } rows[] = {
        {"a gap below the newest line", 4, 1},
        {"ids only grew", 3, -1},
        {"no line at all", 0, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        world.init_tiles(16, 16);
        world.init_new_player(0, player_t::HUMAN);
        world.init_new_player(3, player_t::HUMAN);
        std::vector<linehandle_t> made;
        for (int i = 0; i < r.lines; i++) {
            // Even indices belong to company 0, odd ones to company 3, so the ids of both
            // companies interleave. The removal below uses the same rule: index 1 is a line of
            // company 3.
            player_t* p = world.get_player(i % 2 ? 3 : 0);
            made.push_back(p->jorlinemgmt.create_line(jorline_t::truckline, p));
        }
        if (r.removed >= 0) {
            player_t* p = world.get_player(r.removed % 2 ? 3 : 0);
            p->jorlinemgmt.delete_line(made[(size_t)r.removed]);
        }
        const std::string path = folder + "next_line.sve";
        ASSERT_TRUE(world.save(path.c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
        player_t* p3 = world.get_player(3);
        // Made after the save, so the file doesn't contain this line. Its id is the answer the
        // loaded world has to repeat, including whatever it does about the gap left by a removed
        // line.
        const uint16 expected = p3->jorlinemgmt.create_line(jorline_t::truckline, p3).get_id();
        ASSERT_TRUE(world.load(path.c_str()));
        // Checked before the next create_line, which uses this id up and moves the figure on.
        EXPECT_EQ(linehandle_t::get_next_check(), expected) << "the checklist's figure";
        p3 = world.get_player(3);
        EXPECT_EQ(p3->jorlinemgmt.create_line(jorline_t::truckline, p3).get_id(), expected);
    }
    env_t::objfilename = saved_objfilename;
}

TEST_F(linemgmt_test, showing_a_line_opens_or_raises_the_companys_window_on_its_tab) {
    const linehandle_t tram = named("(1) tram", jorline_t::tramline);
    const linehandle_t bus = named("(2) bus");
    // The window number is the base value plus the company's number, so each company has one line
    // window of its own.
    const ptrdiff_t magic = magic_line_management_t + owner->get_player_nr();
    jorlinemgmt_t::show_lineinfo(owner, tram);
    // The cast gives null both when no window is open and when it is of another class, so the
    // assertion covers both.
    auto* window = dynamic_cast<schedule_list_gui_t*>(win_get_magic(magic));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->get_line(), tram);
    EXPECT_EQ(window->get_tab(), jorline_t::line) << "the All tab stays (and there is no tram tab)";
    EXPECT_EQ(window->get_player(), owner);
    jorlinemgmt_t::show_lineinfo(owner, bus);
    // The same pointer means that the open window was switched to the other line and no second one
    // was made.
    EXPECT_EQ(win_get_magic(magic), window);
    EXPECT_EQ(window->get_line(), bus);
    EXPECT_EQ(window->get_tab(), jorline_t::line);
    // Closed by hand, so the window doesn't stay open past the test.
    destroy_win(magic);
}

TEST_F(linemgmt_save_test, old_savegames_keep_the_first_companys_lines_in_the_world_record) {
    generated_world::make(world, 16, 16);
    const std::string path = folder + "old.sve";
    {
        // A management separate from the world's own. It goes out of scope before the load, so the
        // line found afterwards comes from the file.
        jorlinemgmt_t lines;
        lines.create_line(jorline_t::trainline, world.get_player(0))->set_name("Old town");
        savegame_writer::old_game_t game;
        // The writer only borrows this pointer; lines must live until write has returned.
        game.lines = &lines;
        ASSERT_TRUE(savegame_writer::write(path, "0.86.5", world, game));
    }
    ASSERT_TRUE(world.load(path.c_str()));
    // In the loaded game the line belongs to company 0 itself, although the file held it outside
    // the company's record.
    ASSERT_EQ(world.get_player(0)->jorlinemgmt.get_line_count(), 1u);
    const linehandle_t l = world.get_player(0)->jorlinemgmt.get_line_list()[0];
    EXPECT_STREQ(l->get_name(), "Old town");
    EXPECT_EQ(l->get_linetype(), jorline_t::trainline);
}
