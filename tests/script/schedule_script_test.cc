// Schedules as scripts write them: the kind chosen by the waytype at construction, entries
// read into the instance's own schedule at every use, and the stop lookup of an entry.
#include <gtest/gtest.h>

#include "dataobj/schedule.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "demo_world_script_kit.h"
#include "script/api_param.h"

namespace {

// Each test calls start itself, leaves a script object in a root-table slot with run (hence the ::
// in the scripts), and then looks at the same object from the C++ side through converted.
class schedule_script_test : public demo_world_script_kit {
protected:
    player_t* company() { return world->get_player(3); }

    // The program schedule of the root-table schedule_x name, refilled from its entries.
    schedule_t* converted(const char* name) {
        // sq_get replaces the name by the slot's value, so the table and the value lie on the
        // stack and the final pop takes two. The check against top makes sure that the conversion
        // itself leaves the stack as it was.
        sq_pushroottable(vm());
        sq_pushstring(vm(), name, -1);
        EXPECT_TRUE(SQ_SUCCEEDED(sq_get(vm(), -2))) << name;
        const SQInteger top = sq_gettop(vm());
        schedule_t* s = script_api::param<schedule_t*>::get(vm(), -1);
        EXPECT_EQ(sq_gettop(vm()), top);
        sq_pop(vm(), 2);
        return s;
    }
    std::string at(const char* fixture, sint16 dz = 0, sint16 dy = 0) {
        // dy moves the tile before the text is built, while dz goes into the text alone: for a
        // fixture at (5, 6, 0), dz 3 gives coord3d(5, 6, 3) and dy 1 gives coord3d(5, 7, 0).
        const koord3d p = fixtures[fixture] + koord(0, dy);
        return "coord3d(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
               std::to_string(p.z + dz) + ")";
    }
    void TearDown() override {
        // Stops go first, while the world they stand in still exists.
        if (world) haltestelle_t::destroy_all();
        demo_world_script_kit::TearDown();
    }
};

class schedule_nut_test : public schedule_script_test, public ::testing::WithParamInterface<bool> {};

TEST_P(schedule_nut_test, output_matches) {
    start(GetParam());
    const std::string expected = expected_output("schedule", GetParam());
    // An empty expectation would also match a script that printed nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(run_file("schedule"), expected);
}

INSTANTIATE_TEST_SUITE_P(scripts, schedule_nut_test, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "scenario" : "company"); });

TEST_F(schedule_script_test, the_waytype_picks_the_kind_once) {
    start(false);
    // The last row is 65536 + 1: cut to 16 bits it is 1, and the row expects the same kind as
    // wt_road.
    const struct {
        const char* waytype;
        int type;
        waytype_t wt;
    } table[] = {{"wt_road", schedule_t::truck_schedule, road_wt},
                 {"wt_rail", schedule_t::train_schedule, track_wt},
                 {"wt_water", schedule_t::ship_schedule, water_wt},
                 {"wt_monorail", schedule_t::monorail_schedule, monorail_wt},
                 {"wt_maglev", schedule_t::maglev_schedule, maglev_wt},
                 {"wt_tram", schedule_t::tram_schedule, tram_wt},
                 {"wt_narrowgauge", schedule_t::narrowgauge_schedule, narrowgauge_wt},
                 {"wt_air", schedule_t::airplane_schedule, air_wt},
                 {"65537", schedule_t::truck_schedule, road_wt}};
    for (const auto& c : table) {
        run(std::string("::s <- schedule_x(") + c.waytype + ", [])");
        const schedule_t* s = converted("s");
        ASSERT_NE(s, nullptr) << c.waytype;
        EXPECT_EQ(s->get_type(), c.type) << c.waytype;
        EXPECT_EQ(s->get_waytype(), c.wt) << c.waytype;
    }
    run("::s <- schedule_x(wt_road, []); s.waytype = wt_rail");
    EXPECT_EQ(converted("s")->get_type(), schedule_t::truck_schedule);
    for (const char* bad : {"0", "4", "-1", "9", "128"})
        EXPECT_EQ(eval(std::string("schedule_x(") + bad + ", [])"),
                  std::string("error: Invalid waytype ") + (std::string(bad) == "128" ? "128" : bad))
            << bad;
    // 65535 has all 16 bits set, which is -1 as a signed 16-bit number. 128 above is reported
    // unchanged, so the cut is not to 8 bits.
    EXPECT_EQ(eval("schedule_x(65535, []).waytype"), "error: Invalid waytype -1");
    run("::t <- tile_x(1, 1, 0)");
    EXPECT_EQ(converted("t"), nullptr);
}

TEST_F(schedule_script_test, entries_are_cut_to_their_bytes_and_read_afresh) {
    start(false);
    log_capture_t log;
    const int windows = win_get_open_count();
    run("::e <- schedule_entry_x(" + at("road") +
        ", 300, 200)\n"
        "::s <- schedule_x(wt_road, [e, schedule_entry_x(" +
        at("road", 3) + ", 1, 1), " + at("empty") + ", {x = " + std::to_string(fixture_x("road")) +
        ", y = " + std::to_string(fixture_y("road")) + "}, 7, " + at("road", 0, 1) + "])");
    // The second round converts the same instance again: a count of 2, not 4, shows that the
    // schedule is refilled and not appended to.
    for (int round = 0; round < 2; round++) {
        const schedule_t* s = converted("s");
        ASSERT_NE(s, nullptr);
        // no ground at that height, a tile without road, a position without z and a number are dropped
        ASSERT_EQ(s->get_count(), 2) << round;
        EXPECT_EQ(s->get_entry(0).pos, fixtures["road"]);
        // Only the low byte is kept: 300 - 256 = 44, and 200 read as a signed byte is 200 - 256 =
        // -56.
        EXPECT_EQ(s->get_entry(0).minimum_loading, 44);
        EXPECT_EQ(s->get_entry(0).waiting_time_shift, -56);
        EXPECT_EQ(s->get_entry(1).pos, fixtures["road"] + koord(0, 1));
        EXPECT_EQ(s->get_entry(1).minimum_loading, 0);
    }
    EXPECT_NE(log.text().find("forbidden stop at"), std::string::npos);
    EXPECT_EQ(win_get_open_count(), windows);
    // The array refers to e itself, so the new load is seen at the next conversion. pop removes
    // the last element, the bare road position, which leaves e as the one usable entry.
    run("e.load = 20; s.entries.pop()");
    const schedule_t* s = converted("s");
    ASSERT_EQ(s->get_count(), 1);
    EXPECT_EQ(s->get_entry(0).minimum_loading, 20);
    // Anything but an array counts as no entries, and the ones read before are not kept.
    for (const char* entries : {"null", "5", "\"text\"", "{}"}) {
        run(std::string("s.entries = ") + entries);
        EXPECT_EQ(converted("s")->get_count(), 0) << entries;
    }
}

TEST_F(schedule_script_test, at_most_254_entries_are_kept) {
    start(false);
    // All 300 positions are the same tile, so the count also shows that equal neighbours are not
    // merged.
    run("::s <- schedule_x(wt_road, [])\nfor (local i = 0; i < 300; i++) s.entries.append(" +
        std::string(at("road")) + ")");
    const int windows = win_get_open_count();
    EXPECT_EQ(converted("s")->get_count(), schedule_t::MAX_ENTRIES);
    EXPECT_EQ(win_get_open_count(), windows);
}

TEST_F(schedule_script_test, an_entry_finds_the_stop_its_player_may_use) {
    start(true);
    const koord3d pos = fixtures["road"];
    halthandle_t halt = haltestelle_t::create(pos.get_2d(), company());
    halt->add_grund(ground(pos));
    run("::e <- schedule_entry_x(" + at("road") + ", 0, 0)");
    EXPECT_EQ(eval("e.get_halt(player_x(3)).id"), std::to_string(halt.get_id()));
    // Other player numbers get null, not an error, and so does the owner on a tile without a stop.
    EXPECT_EQ(eval("e.get_halt(player_x(4))"), "null");
    EXPECT_EQ(eval("e.get_halt(player_x(5))"), "null");
    EXPECT_EQ(eval("e.get_halt(player_x(16))"), "null");
    EXPECT_EQ(eval("schedule_entry_x(" + at("empty") + ", 0, 0).get_halt(player_x(3))"), "null");
}

} // namespace
