// The convoy record and the completion after loading: round trips that must give the same
// bytes, the fields old versions lack, broken records, and the repairs of the completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "dataobj/loadsave.h"
#include "jorline.h"
#include "road_convoy_kit.h"
#include "test_objects.h"
#include "boden/boden.h"
#include "display/viewport.h"
#include "world_save_helper.h"

namespace {

// Writes convoys to temporary save files, reads them back, and checks what survives, what is
// repaired and what is refused. In the first fixture, driving_bus builds a convoy on a small drawn
// road, record gives its bytes, and reread writes it, destroys it and loads it again through
// read_file. Reading alone does not complete a convoy: the completion tests call finish_rd
// themselves afterwards. A second fixture saves, loads and saves a whole world and compares the
// two files. The last test drives three convoys for a fixed number of frames and compares digests
// of the drive and of the resulting records.
class convoy_rdwr_test : public road_convoy_world {
protected:
    // The type is registered after the old descriptors are cleared, so the bus is the one this
    // fixture added. In the drawn row the depot D is at x 0, stop A at x 2 and stop B at x 8, the
    // squares the schedules and depot tests name by number.
    void SetUp() override {
        road_convoy_world::SetUp();
        vehicle_builder_t::clear_descs();
        draw({"D#A#####B#", ".........."});
        bus = desc({.capacity = 20});
        vehicle_builder_t::register_desc(bus);
    }
    // The base takes its world down first, while the bus type is still registered; clearing the
    // descriptors earlier would pull the type away under vehicles that still use it.
    void TearDown() override {
        road_convoy_world::TearDown();
        vehicle_builder_t::clear_descs();
    }

    // A bus of n vehicles on the road from A to B, started and driven for frames.
    convoihandle_t driving_bus(int n = 1, int frames = 10) {
        convoi_t* cnv = new convoi_t(owner);
        for (int i = 0; i < n; i++) {
            vehicle_t* v = new road_vehicle_t(at(1, 0), bus, owner, nullptr);
            // The vehicle has a position on the road but was never added to that square, so the
            // flag must say so until the convoy starts.
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
        }
        schedule_t* s = new truck_schedule_t();
        s->append(world->lookup(at(2, 0)));
        s->append(world->lookup(at(8, 0)));
        // Editing is closed before the convoy gets the schedule, so that it starts with a finished
        // one and not one still being changed.
        s->finish_editing();
        cnv->set_schedule(s);
        made.push_back(cnv->get_handle());
        cnv->start();
        run(cnv->get_handle(), frames);
        return cnv->get_handle();
    }

    // The bytes of the record of c written at version in mode.
    std::vector<char> record(convoihandle_t c, const char* version,
                             loadsave_t::mode_t mode = loadsave_t::binary) {
        temp_save_t file("out");
        {
            // The inner block ends the stream's life before the file is read, so the bytes
            // compared are those of a closed, complete file.
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(file.path.c_str(), mode, "pak/", version));
            c->rdwr(&f);
            f.close();
        }
        return bytes_of(file.path);
    }
    // Writes the record of c, takes c away, and reads the record back (null when refused).
    convoi_t* reread(convoihandle_t c, const char* version, loadsave_t::mode_t mode = loadsave_t::binary) {
        temp_save_t file("rec");
        {
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(file.path.c_str(), mode, "pak/", version));
            c->rdwr(&f);
            f.close();
        }
        // The convoy goes before its record is read, so its id is free for the loaded one; tests
        // that expect the old id back depend on this order. The caller's handle is dead
        // afterwards, so ids and values to compare must be fetched before the call.
        c->destroy();
        return read_file(file.path);
    }
    // Returns null both when the file cannot be opened and when the stream reports an error after
    // the read. A convoy that loads is entered in made and in the world, but finish_rd is left to
    // the test.
    convoi_t* read_file(const std::string& path) {
        loadsave_t f;
        if (!f.rd_open(path.c_str())) return nullptr;
        // Below 101000 an object id stands in front of the convoy, and it must be taken off the
        // stream before the constructor reads. The buffer has 16 bytes for at most 15 characters
        // and the terminator.
        if (f.get_version_int() < 101000) {
            char id[16];
            f.rd_obj_id(id, 15);
        }
        convoi_t* c = new convoi_t(&f);
        // The error state is fetched while the stream is still open and kept over the close.
        const bool ok = !f.is_error();
        f.close();
        if (!ok) {
            // A half-read convoy is destroyed before it is entered anywhere, so neither made nor
            // the world gets a handle to it.
            c->destroy();
            return nullptr;
        }
        made.push_back(c->get_handle());
        world->add_convoi(c->get_handle());
        return c;
    }
    // A record written by hand through a write function, at version.
    convoi_t* read_written(const char* version, const std::function<void(loadsave_t*)>& write) {
        temp_save_t file("hand");
        {
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", version));
            write(&f);
            f.close();
        }
        return read_file(file.path);
    }

    const vehicle_desc_t* bus = nullptr;
};

// The strongest check is the last one: the loaded convoy is written again and must give the bytes
// of the first record. A field that is skipped, defaulted or changed on reading shows up there
// even if no expectation names it.
TEST_F(convoy_rdwr_test, record_round_trips_give_identical_bytes_in_binary_and_xml) {
    struct case_t {
        const char* name;
        convoi_t::states state;
        loadsave_t::mode_t mode;
    } cases[] = {{"driving", convoi_t::DRIVING, loadsave_t::binary},
                 {"driving xml", convoi_t::DRIVING, loadsave_t::xml},
                 {"loading", convoi_t::LOADING, loadsave_t::binary},
                 {"initial", convoi_t::INITIAL, loadsave_t::xml}};
    for (const case_t& k : cases) {
        SCOPED_TRACE(k.name);
        convoihandle_t c = driving_bus(2);
        ASSERT_TRUE(c.is_bound());
        // The initial state is reached by really entering the depot, so that the vehicles and the
        // convoy agree; the other states are simply set.
        if (k.state == convoi_t::INITIAL) {
            c->betrete_depot(ground(0, 0)->get_depot());
        } else {
            c->set_state(k.state);
        }
        // Two different amounts in two columns, so that swapped or shifted statistics could not
        // pass.
        c->book(123, convoi_t::CONVOI_WAYTOLL);
        c->book(77, convoi_t::CONVOI_PROFIT);
        // Kept as a number because reread destroys c.
        const uint16 id = c.get_id();
        const std::vector<char> first = record(c, "0.120.8.22", k.mode);
        convoi_t* back = reread(c, "0.120.8.22", k.mode);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->get_handle().get_id(), id);
        EXPECT_EQ(back->get_state(), k.state);
        EXPECT_EQ(back->get_vehicle_count(), 2);
        EXPECT_EQ(back->get_finance_history(0, convoi_t::CONVOI_WAYTOLL), 123);
        // The year's profit is compared with the loaded profit column and not with 77, as the
        // drive may have booked amounts of its own.
        EXPECT_EQ(back->get_jahresgewinn(), back->get_finance_history(0, convoi_t::CONVOI_PROFIT));
        EXPECT_EQ(record(back->get_handle(), "0.120.8.22", k.mode), first);
        back->destroy();
        // Both convoys are gone by now, so their handles are dropped before the next case adds new
        // ones.
        made.clear();
    }
}

// Each case gives a version and what its record can hold. types is the number of leading
// statistics columns stored: at 0.102.3 it is 6, so column 5 comes back as 15 and column 6 as 0.
// The cases sit on both sides of the changes, such as 0.112.2 and 0.112.3 for the id.
TEST_F(convoy_rdwr_test, older_versions_lack_the_id_and_the_later_statistics) {
    struct case_t {
        const char* version;
        bool keeps_id;
        int types;
        bool steps;
    } cases[] = {{"0.88.3", false, 5, false}, {"0.99.13", false, 5, false}, {"0.99.16", false, 5, true},
                 {"0.102.3", false, 6, true}, {"0.111.0", false, 6, true},  {"0.112.2", false, 7, true},
                 {"0.112.3", true, 7, true},  {"0.112.8", true, 8, true}};
    for (const case_t& k : cases) {
        SCOPED_TRACE(k.version);
        convoihandle_t c = driving_bus(1);
        // Column t gets 10 + t, so each column has its own value and none is 0, the value expected
        // of a column the version lacks.
        for (int t = 0; t < convoi_t::MAX_CONVOI_COST; t++) c->book(10 + t, t);
        const uint16 id = c.get_id();
        const sint16 steps = c->get_steps_driven();
        convoi_t* back = reread(c, k.version);
        ASSERT_NE(back, nullptr);
        // Works both ways: a version with the id must restore it, and one without must give the
        // convoy a different one.
        EXPECT_EQ(back->get_handle().get_id() == id, k.keeps_id);
        for (int t = 0; t < convoi_t::MAX_CONVOI_COST; t++) {
            SCOPED_TRACE(t);
            if (t == convoi_t::CONVOI_MAXSPEED) continue; // folded by the monthly roll, not booked
            EXPECT_EQ(back->get_finance_history(0, t), t < k.types ? 10 + t : 0);
        }
        // Versions without the field must leave the steps at -1, which is distinct from a stored
        // count of 0.
        EXPECT_EQ(back->get_steps_driven(), k.steps ? steps : -1);
        EXPECT_EQ(back->get_vehicle_count(), 1);
        back->destroy();
        made.clear();
    }
}

TEST_F(convoy_rdwr_test, broken_records_are_repaired_or_refused) {
    // The fields of a one-bus convoy at 0.112.3 up to the vehicle, then the rest from a stream
    // that the convoy itself writes.
    const auto head = [](loadsave_t* f, sint32 count, sint32 wait_lock, sint32 state) {
        uint16 line = 0, id = 900;
        f->rdwr_short(line);
        f->rdwr_short(id);
        f->rdwr_long(count);
        f->rdwr_long(wait_lock);
        bool reserved = false;
        f->rdwr_bool(reserved);
        sint32 zero = 0;
        for (int i = 0; i < 4; i++) f->rdwr_long(zero); // owner, speed, speed wanted, sp_soll
        f->rdwr_long(state);
        f->rdwr_long(zero); // direction
        // No tiles follow the -1: the name is the next field.
        sint32 route = -1;
        f->rdwr_long(route);
        const char* name = "Bus";
        f->rdwr_str(name);
    };
    const auto tail = [](loadsave_t* f, uint16 reservation) {
        bool has_schedule = false;
        f->rdwr_bool(has_schedule);
        sint64 zero64 = 0;
        // Twelve values for each of the 7 statistics columns that 0.112.3 stores, then one more
        // 64-bit value, 85 in all. With another version the factor 7 would have to follow the
        // types table of the test above.
        for (int i = 0; i < 7 * 12 + 1; i++) f->rdwr_longlong(zero64);
        koord3d nowhere = koord3d::invalid, origin(0, 0, 0);
        nowhere.rdwr(f);
        origin.rdwr(f);
        sint16 steps = 0;
        f->rdwr_short(steps);
        // All bits set stands for no timed wait, so the reader has no arrival time to rebuild.
        uint32 wait = 0xFFFFFFFFu;
        f->rdwr_long(wait);
        sint8 tiles = 0;
        f->rdwr_byte(tiles);
        bool no = false;
        f->rdwr_bool(no);
        f->rdwr_bool(no);
        uint32 u = 0;
        f->rdwr_long(u);
        f->rdwr_long(u);
        sint32 s = 0;
        f->rdwr_long(s);
        uint16 next_stop = 0;
        f->rdwr_short(next_stop);
        f->rdwr_short(reservation);
    };
    {
        SCOPED_TRACE("state above the table: dropped, not fatal");
        // A bad state is no stream error, so read_file still returns the convoy, with its id 900.
        // It carries the refusal as a flag that the loading code has to ask for.
        convoi_t* c = read_written("0.112.3", [&](loadsave_t* f) {
            head(f, 0, 0, 19);
            tail(f, 0);
        });
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->is_load_refused());
        EXPECT_EQ(c->get_handle().get_id(), 900);
    }
    {
        SCOPED_TRACE("wait lock cut, reservation index of a convoy without rails cleared");
        // 70000 is above the limit and comes back as 60000. The index 5 would point into a
        // reservation that a convoy without rail vehicles cannot have, so it comes back as 0.
        convoi_t* c = read_written("0.112.3", [&](loadsave_t* f) {
            head(f, 0, 70000, convoi_t::INITIAL);
            tail(f, 5);
        });
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->is_load_refused());
        EXPECT_EQ(c->get_wait_lock(), 60000);
        EXPECT_EQ(c->get_next_reservation_index(), 0);
        EXPECT_STREQ(c->get_internal_name(), "Bus");
    }
    // Counts outside 0 to 255 must be refused before use: narrowed to the uint8 that the vehicle
    // loops count with, 256 would become 0, 300 would become 44 and -1 would become 255.
    for (sint32 count : {256, 300, -1}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(read_written("0.112.3",
                               [&](loadsave_t* f) {
                                   head(f, count, 0, convoi_t::INITIAL);
                                   tail(f, 0);
                               }),
                  nullptr);
    }
    {
        SCOPED_TRACE("unknown vehicle type");
        EXPECT_EQ(read_written("0.112.3",
                               [&](loadsave_t* f) {
                                   head(f, 1, 0, convoi_t::INITIAL);
                                   // 1234 matches no type in the file. The zeros after it leave
                                   // the reader something to read on from, so the record does not
                                   // simply stop behind the id.
                                   f->wr_obj_id((sint16)1234);
                                   for (int i = 0; i < 16; i++) f->wr_obj_id((sint16)0);
                               }),
                  nullptr);
    }
}

// Vehicles in a depot keep a position, so loading could wrongly put them on that square. Both the
// flag and the squares are checked, from the depot at x 0 to the end of the row.
TEST_F(convoy_rdwr_test, a_convoy_in_its_depot_stands_on_no_square_after_loading) {
    convoihandle_t c = driving_bus(2);
    c->betrete_depot(ground(0, 0)->get_depot());
    convoi_t* back = reread(c, "0.120.8.22");
    ASSERT_NE(back, nullptr);
    for (uint8 i = 0; i < back->get_vehicle_count(); i++)
        EXPECT_TRUE(back->get_vehikel(i)->get_flag(obj_t::not_on_map));
    for (sint16 x = 0; x < 10; x++) EXPECT_EQ(ground(x, 0)->suche_obj(obj_t::road_vehicle), nullptr);
}

TEST_F(convoy_rdwr_test, the_remaining_wait_is_kept_across_the_save) {
    convoihandle_t c = driving_bus(1);
    // The shift at the current stop turns the stay into a timed wait; without it there is no
    // remaining time to save, as the second half of the test shows.
    c->get_schedule()->get_entries()[c->get_schedule()->get_current_stop()].waiting_time_shift = 4;
    c->set_arrived_time(world->get_ticks() + 5);
    convoi_t* back = reread(c, "0.120.8.22");
    ASSERT_NE(back, nullptr);
    // The clock does not move between writing and reading, so the remaining time added to the same
    // ticks must give the same arrival time.
    EXPECT_EQ(back->get_arrived_time(), world->get_ticks() + 5);

    // Without a timed wait the record stores "none".
    convoihandle_t d = driving_bus(1);
    const std::vector<char> bytes = record(d, "0.120.8.22");
    const std::vector<char> none = {'\xff', '\xff', '\xff', '\xff'};
    // The four bytes may lie anywhere in the record, so the test does not depend on the offset of
    // the field.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), none.begin(), none.end()), bytes.end());
}

// ---------------------------------------------------------------- completion after loading

TEST_F(convoy_rdwr_test, completion_without_schedule_goes_to_the_depot_or_is_gone) {
    // With a home depot at 0,0 the convoy is put inside it; 5,1 is an empty square without a
    // depot, so nothing can take the convoy in and it must vanish.
    for (bool depot : {true, false}) {
        SCOPED_TRACE(depot);
        // Two buses standing on the road without a schedule.
        convoi_t* cnv = new convoi_t(owner);
        for (int i = 0; i < 2; i++) {
            vehicle_t* v = new road_vehicle_t(at(3, 0), bus, owner, nullptr);
            cnv->add_vehikel(v);
            ground(3, 0)->obj_add(v);
        }
        cnv->set_state(convoi_t::DRIVING);
        made.push_back(cnv->get_handle());
        const convoihandle_t c = cnv->get_handle();
        c->set_home_depot(depot ? at(0, 0) : at(5, 1));
        convoi_t* back = reread(c, "0.120.8.22");
        ASSERT_NE(back, nullptr);
        // finish_rd may delete the convoy, after which back dangles. The handle is taken first
        // because it can still be asked whether it is bound.
        const convoihandle_t h = back->get_handle();
        back->finish_rd();
        if (depot) {
            ASSERT_TRUE(h.is_bound());
            EXPECT_EQ(h->get_state(), convoi_t::INITIAL);
            for (uint8 i = 0; i < h->get_vehicle_count(); i++) {
                EXPECT_EQ(h->get_vehikel(i)->get_pos(), at(0, 0));
                // Entering the depot must leave the vehicles pointing at this convoy.
                EXPECT_EQ(h->get_vehikel(i)->get_convoi(), h.get_rep());
            }
            h->destroy();
        } else {
            EXPECT_FALSE(h.is_bound());
        }
        made.clear();
    }
}

// A wait_lock of -1 in the table means that the value is worked out from the loading level; the
// other rows give it directly. An open schedule dialog cannot survive a load, so the schedule must
// be closed again, with a long wait in network mode and none otherwise.
TEST_F(convoy_rdwr_test, completion_repairs_states_and_binds_the_vehicles) {
    struct case_t {
        convoi_t::states state;
        bool network;
        sint32 wait_lock;
    } cases[] = {{convoi_t::LOADING, false, -1},
                 {convoi_t::EDIT_SCHEDULE, true, 30000},
                 {convoi_t::EDIT_SCHEDULE, false, 0}};
    for (const case_t& k : cases) {
        SCOPED_TRACE(k.state);
        convoihandle_t c = driving_bus(2);
        c->set_state(k.state);
        // Starting from 0 proves that a lock found afterwards was set by the completion and not
        // carried over in the record.
        c->set_wait_lock(0);
        convoi_t* back = reread(c, "0.120.8.22");
        ASSERT_NE(back, nullptr);
        env_t::networkmode = k.network;
        back->finish_rd();
        // The flag is global, so it is reset right after the one call that needs it, before an
        // expectation can be reached.
        env_t::networkmode = false;
        // The fuller the convoy, the shorter the wait: 2000 at level 0, 1000 at level 50, 0 at
        // level 100.
        const sint32 expect = k.wait_lock >= 0 ? k.wait_lock : 2000 - 20 * back->get_loading_level();
        EXPECT_EQ(back->get_wait_lock(), expect);
        EXPECT_TRUE(back->get_vehikel(0)->is_leading());
        EXPECT_TRUE(back->get_vehikel(1)->is_last());
        EXPECT_EQ(back->get_vehikel(1)->get_convoi(), back);
        if (k.state == convoi_t::EDIT_SCHEDULE) {
            EXPECT_TRUE(back->get_schedule()->is_editing_finished());
        }
        back->destroy();
        made.clear();
    }
}

// The saved line id is a first guess. If that line's schedule no longer fits the convoy's,
// finish_rd must look for a line that does.
TEST_F(convoy_rdwr_test, completion_finds_the_line_whose_schedule_matches) {
    convoihandle_t c = driving_bus(1);
    const linehandle_t other = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    const linehandle_t same = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    same->get_schedule()->copy_from(c->get_schedule());
    const uint16 other_id = other.get_id();
    // The new line is first noted as a pending change and takes effect with the check on the next
    // line, so the record is written with the id of other.
    c->set_update_line(other);
    c->check_pending_updates();
    // The line changed after the save: the convoy's schedule now matches only the other line.
    convoi_t* back = reread(c, "0.120.8.22");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_line().get_id(), other_id);
    // Emptied after the load but before the completion, so the line the record names no longer
    // matches while same does.
    other->get_schedule()->get_entries().clear();
    back->get_schedule()->copy_from(same->get_schedule());
    back->finish_rd();
    EXPECT_EQ(back->get_line(), same);
    // A count of 1 shows that the convoy was entered in the line it found, and entered once.
    EXPECT_EQ(same->count_convoys(), 1u);
    back->destroy();
    made.clear();
    // An id no line has: no line, and the stops are registered by the convoy.
    convoihandle_t d = driving_bus(1);
    convoi_t* lone = reread(d, "0.120.8.22");
    ASSERT_NE(lone, nullptr);
    lone->finish_rd();
    EXPECT_FALSE(lone->get_line().is_bound());
    // index_of gives (uint32)-1 for a handle that is not in the list. With no line to serve stop
    // A, the convoy itself must be listed there.
    EXPECT_NE(stops['A']->get_registered_convoys().index_of(lone->get_handle()), (uint32)-1);
}

TEST_F(convoy_rdwr_test, completion_cuts_a_coupling_chain_that_loops) {
    convoihandle_t a = driving_bus(1), b = driving_bus(1);
    const uint16 ida = a.get_id(), idb = b.get_id();
    // The coupling fields close the record (handle, index, steps, done, direction): each
    // record names the other convoy as coupled behind it, as a broken file would.
    const auto patched = [&](convoihandle_t c, uint16 next) {
        temp_save_t file(std::to_string(c.get_id()).c_str());
        {
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
            c->rdwr(&f);
            f.close();
        }
        std::vector<char> bytes = bytes_of(file.path);
        // The handle is two bytes, low byte first, followed by five bytes of other fields, so it
        // starts 7 from the end. An id of 0x0102 puts 02 at size - 7 and 01 at size - 6. A field
        // added to the end of the record moves these offsets.
        bytes[bytes.size() - 7] = (char)(next & 0xFF);
        bytes[bytes.size() - 6] = (char)(next >> 8);
        return bytes;
    };
    const std::vector<char> ra = patched(a, idb), rb = patched(b, ida);
    // Both records are taken before either convoy goes, as each needs the other's id. Both must be
    // gone before reading, so that the loaded pair can have the old ids.
    a->destroy();
    b->destroy();
    made.clear();
    std::vector<convoi_t*> back;
    for (const std::vector<char>* bytes : {&ra, &rb}) {
        temp_save_t file("loop");
        {
            std::ofstream out(file.path, std::ios::binary);
            out.write(bytes->data(), (std::streamsize)bytes->size());
        }
        back.push_back(read_file(file.path));
        ASSERT_NE(back.back(), nullptr);
    }
    // Checked after both are read: the first record names a convoy that does not exist yet while
    // it is loaded. This also proves that the patch hit the right bytes.
    ASSERT_EQ(back[0]->get_coupling_convoi().get_rep(), back[1]);
    for (convoi_t* c : back) c->finish_rd();
    // Every chain now ends.
    for (convoi_t* c : back) {
        // The walk stops after 5 steps, so a loop that was not cut fails the expectation and does
        // not hang the test. Of two convoys, one at most can be coupled behind the other.
        int steps = 0;
        for (convoihandle_t h = c->get_coupling_convoi(); h.is_bound() && steps < 5;
             h = h->get_coupling_convoi())
            steps++;
        EXPECT_LT(steps, 2);
    }
}

} // namespace

// ---------------------------------------------------------------- whole worlds

class convoy_world_save_test : public world_save_test_base_t {
protected:
    convoy_world_save_test() : world_save_test_base_t("convoy_world_save_") {}
    // Holds the global pak name from before the test, so that TearDown can put it back for later
    // tests.
    std::string saved_objfilename = env_t::objfilename;
    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::objfilename = "pak/";
    }
    void TearDown() override {
        env_t::objfilename = saved_objfilename;
        world_save_test_base_t::TearDown();
    }

    // A convoy of n vehicles of the pak set's first kind for wt standing on gr in state.
    void place(grund_t* gr, waytype_t wt, int n, convoi_t::states state) {
        const vector_tpl<const vehicle_desc_t*>& kinds = vehicle_builder_t::get_info(wt, 0);
        // A failed ASSERT leaves this function but not the test that called it, which then goes on
        // without the convoy.
        ASSERT_FALSE(kinds.empty());
        player_t* owner = world.get_player(0);
        convoi_t* cnv = new convoi_t(owner);
        for (int i = 0; i < n; i++) {
            vehicle_t* v = vehicle_builder_t::build(gr->get_pos(), owner, nullptr, kinds[0]);
            // The flag stays set until the vehicle really is on the square, as in normal driving,
            // and is cleared only after obj_add.
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
            gr->obj_add(v);
            v->clear_flag(obj_t::not_on_map);
        }
        // The cast gives both arms of the conditional a common type, which two unrelated derived
        // pointers do not have.
        schedule_t* s = wt == road_wt ? (schedule_t*)new truck_schedule_t() : new train_schedule_t();
        s->append(gr);
        s->finish_editing();
        cnv->set_schedule(s);
        cnv->set_state(state);
        cnv->set_alte_richtung(cnv->front()->direction);
        // What the completion after loading sets for a loading convoy.
        cnv->set_wait_lock(state == convoi_t::LOADING ? 2000 - 20 * cnv->get_loading_level() : 0);
        // Spaced as driving leaves them: each vehicle its length behind the one ahead.
        uint32 behind = 0;
        for (uint8 i = 0; i < cnv->get_vehicle_count(); i++) behind += 16u * kinds[0]->get_length();
        for (uint8 i = 0; i < cnv->get_vehicle_count(); i++) {
            vehicle_t* v = cnv->get_vehikel(i);
            behind -= 16u * kinds[0]->get_length();
            // Steps are 16 per unit of length, counted back from the front. Two vehicles of length
            // 8 start with behind at 256: the first gets 128 and the last 0. The cap of 255 keeps
            // a longer convoy from wrapping in the uint8.
            v->steps = (uint8)std::min<uint32>(behind, 255);
            v->set_convoi(cnv);
        }
        world.sync_add(cnv);
    }
};

TEST_F(convoy_world_save_test, save_load_save_of_a_world_with_convoys_gives_identical_bytes) {
    for (const loadsave_t::mode_t mode : {loadsave_t::xml, loadsave_t::binary}) {
        SCOPED_TRACE(mode);
        world.init_tiles(16, 8);
        for (sint16 y = 0; y < 8; y++)
            for (sint16 x = 0; x < 16; x++) {
                planquadrat_t* plan = world.access(koord(x, y));
                plan->set_climate(temperate_climate);
                plan->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        for (uint8 p = 0; p < 2; p++)
            if (!world.get_player(p)) world.init_new_player(p, player_t::HUMAN);
        ASSERT_NE(strasse_t::default_strasse, nullptr) << "demo pak set missing";
        std::vector<grund_t*> flat;
        for (sint16 x = 1; x < 16; x += 3) flat.push_back(world.lookup_kartenboden(x, 4));
        // The loop gives x 1, 4, 7, 10 and 13; the first four are kept, one road square per convoy
        // and never two adjacent.
        flat.resize(4);
        ASSERT_EQ(flat.size(), 4u);
        for (size_t i = 0; i < flat.size(); i++) {
            weg_t* w = weg_t::alloc(road_wt);
            flat[i]->neuen_weg_bauen(w, ribi_t::eastwest, world.get_player(0));
        }
        place(flat[0], road_wt, 2, convoi_t::DRIVING);
        place(flat[1], road_wt, 1, convoi_t::LOADING);
        place(flat[2], road_wt, 2, convoi_t::COUPLED);
        place(flat[3], road_wt, 1, convoi_t::DRIVING);
        world.get_viewport()->change_world_position(koord3d(3, 3, 0));
        // The company's assets as a loaded game recomputes them.
        world.get_player(0)->calc_assets();
        const std::string a = folder + "a.sve", b = folder + "b.sve";
        ASSERT_TRUE(world.save(a.c_str(), mode, env_t::savegame_version_str, true));
        ASSERT_TRUE(world.load(a.c_str()));
        ASSERT_EQ(world.get_convoi_count(), 4u);
        uint32 states = 0;
        for (convoihandle_t c : world.convoys()) {
            // A bit per state, so the order in which convoys are loaded does not matter. The two
            // driving convoys share a bit, which is why the count of 4 is checked separately.
            states |= 1u << c->get_state();
            EXPECT_EQ(c->front()->get_convoi(), c.get_rep());
            EXPECT_FALSE(c->front()->get_flag(obj_t::not_on_map));
        }
        EXPECT_EQ(states, (1u << convoi_t::DRIVING) | (1u << convoi_t::LOADING) | (1u << convoi_t::COUPLED));
        ASSERT_TRUE(world.save(b.c_str(), mode, env_t::savegame_version_str, true));
        const std::vector<char> first = bytes_of(a), second = bytes_of(b);
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the contents
        // of both files.
        EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size();
        // A copy, because destroying a convoy changes the world's own list while the loop would be
        // running over it.
        const vector_tpl<convoihandle_t> loaded = world.convoys();
        for (convoihandle_t c : loaded) c->destroy();
    }
}

namespace {

// FNV-1a over bytes: a short name for the whole record in an expectation.
uint64_t digest_into(uint64_t h, const char* bytes, size_t n) {
    // The cast keeps a negative char from spreading its sign over the upper bits. The product
    // wraps at 64 bits, as the hash requires. Passing h in lets a digest continue over several
    // pieces.
    for (size_t i = 0; i < n; i++) h = (h ^ (uint8)bytes[i]) * 1099511628211ull;
    return h;
}
uint64_t digest(const std::vector<char>& bytes) {
    return digest_into(14695981039346656037ull, bytes.data(), bytes.size());
}

// Three buses (one of two heavy vehicles) shuttle between two stops over a slow stretch for
// frames of two lengths; their positions, speeds and records after the drive are pinned, so
// that a change to the driving or the acceleration that moves anything shows here.
TEST_F(convoy_rdwr_test, a_short_drive_ends_in_the_pinned_state) {
    draw({"A####55####B", "#..........#", "############"});
    const vehicle_desc_t* heavy = desc({.power = 300, .weight = 60000, .gear = 80, .capacity = 30});
    struct made_t {
        const vehicle_desc_t* d;
        int n;
        koord start;
        int start_frame;
    } kinds[] = {{bus, 1, {0, 0}, 0}, {heavy, 2, {11, 0}, 0}, {bus, 1, {0, 0}, 150}};
    std::vector<convoihandle_t> cnvs;
    uint64_t trace = 14695981039346656037ull;
    for (int f = 0; f < 1100; f++) {
        for (const made_t& k : kinds) {
            if (k.start_frame != f) continue;
            convoi_t* cnv = new convoi_t(owner);
            for (int i = 0; i < k.n; i++) {
                vehicle_t* v = new road_vehicle_t(at(k.start.x, k.start.y), k.d, owner, nullptr);
                v->set_flag(obj_t::not_on_map);
                cnv->add_vehikel(v);
            }
            schedule_t* s = new truck_schedule_t();
            s->append(world->lookup(at(0, 0)));
            s->append(world->lookup(at(11, 0)));
            s->finish_editing();
            cnv->set_schedule(s);
            made.push_back(cnv->get_handle());
            cnv->start();
            cnvs.push_back(cnv->get_handle());
        }
        // Frames run 33, 20, 20 and repeat, so movement is tested with uneven steps. Changing the
        // pattern, or the 1100 frames, changes all the pinned values.
        world->sync_step(f % 3 == 0 ? 33 : 20, true, false);
        for (convoihandle_t c : cnvs) {
            c->step();
            // The values are widened to sint32 before hashing, so the twelve bytes have no padding
            // and do not depend on the width of the getters' types.
            const sint32 frame[3] = {c->get_akt_speed(), c->front()->get_pos().x, c->get_front_steps()};
            trace = digest_into(trace, reinterpret_cast<const char*>(frame), sizeof frame);
        }
    }
    // Every frame's speed and place of every bus.
    EXPECT_EQ(trace, 17356367766899625831ull);
    struct end_t {
        int state;
        sint32 speed;
        koord pos;
        uint8 steps;
        // The record digest covers the whole layout, so a new save version or field changes it
        // even when the driving stays the same. The trace and the fields before it then still
        // match, which tells the two causes apart.
        uint64_t record;
    } const want[] = {
        {convoi_t::LOADING, 0, {11, 0}, 255, 4647538120527275166ull},
        {convoi_t::LOADING, 0, {0, 0}, 128, 17363321643234304888ull},
        {convoi_t::WAITING_FOR_CLEARANCE, 19, {10, 0}, 255, 11725279248344079439ull},
    };
    ASSERT_EQ(cnvs.size(), 3u);
    for (size_t i = 0; i < cnvs.size(); i++) {
        SCOPED_TRACE(i);
        const convoi_t* c = cnvs[i].get_rep();
        // Entries follow the order of creation. At the end the first bus loads at x 11, the heavy
        // one at x 0, and the late bus waits at x 10, one square short of the first.
        const end_t got{(int)c->get_state(), c->get_akt_speed(), c->front()->get_pos().get_2d(),
                        c->front()->steps, digest(record(cnvs[i], env_t::savegame_version_str))};
        EXPECT_EQ(got.state, want[i].state);
        EXPECT_EQ(got.speed, want[i].speed);
        EXPECT_EQ(got.pos, want[i].pos);
        EXPECT_EQ(got.steps, want[i].steps);
        EXPECT_EQ(got.record, want[i].record);
    }
}

} // namespace
