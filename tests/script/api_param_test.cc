// Values crossing into and out of scripts: numbers and texts, positions, directions and slopes
// in the fixed script orientation, and objects found again from their identities.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "boden/boden.h"
#include "dataobj/schedule.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/coordinate_transform.h"
#include "script_host_kit.h"

namespace {

using script_api::coordinate_transform_t;
using script_api::param;

// What the natives last received.
koord got_koord;
// Two widths, so that one call shows how a script integer is fitted into each.
uint8 got_u8;
uint32 got_u32;
// Only compared by address, never released here; the ground belongs to the world.
const grund_t* got_ground;

script_api::void_t take_koord(koord k) {
    got_koord = k;
    return {};
}
script_api::void_t take_numbers(uint8 a, uint32 b) {
    got_u8 = a;
    got_u32 = b;
    return {};
}
// Stores null as well, so a test can see that a position without ground reaches the native as
// null.
script_api::void_t take_ground(grund_t* gr) {
    got_ground = gr;
    return {};
}
// The world position behind most of the turning checks: in a world 256 tiles wide, rotation 1
// shows it to the script as (20, 245).
koord give_koord() {
    return koord(10, 20);
}
script_api::my_ribi_t give_north() {
    return script_api::my_ribi_t(ribi_t::north);
}
player_t* give_nobody() {
    return nullptr;
}
// Points at a schedule owned by the running test, which must take the pointer back before its
// schedule goes out of scope.
const schedule_t* given_schedule = nullptr;
const schedule_t* give_schedule() {
    return given_schedule;
}
// The first number is a month count: 12 * 30 + 7 = 367, that is year 30 and month 7.
script_api::mytime_ticks_t give_time() {
    return {12 * 30 + 7, 1000, 4096, 3000};
}

// Gives the tests a flat world and a host with the natives above registered. Values go through
// real script calls where possible, and the natives' globals show what arrived in C++.
class api_param_test : public script_host_kit {
protected:
    std::unique_ptr<karte_t> world;
    uint8 saved_rotation = coordinate_transform_t::rotation;

    void SetUp() override {
        world = std::make_unique<karte_t>();
        // The sides differ on purpose of the checks: a turned coordinate depends on the size, and
        // 255 - 10 = 245 only fits the long side.
        world->init_tiles(256, 16);
        lay_flat_ground(*world);
        script_host_kit::SetUp();
        ASSERT_EQ(host->call_script(JOR_TEST_DATA_DIR "/script/script_base.nut"), nullptr);
        // The root table stays on the stack for the registrations below and is popped after the
        // last of them.
        sq_pushroottable(vm());
        // schedule_x is the program's class
        export_schedule(vm());
        script_api::register_method(vm(), &take_koord, "take_koord");
        script_api::register_method(vm(), &take_numbers, "take_numbers");
        script_api::register_method(vm(), &take_ground, "take_ground");
        script_api::register_method(vm(), &give_koord, "give_koord");
        script_api::register_method(vm(), &give_north, "give_north");
        script_api::register_method(vm(), &give_nobody, "give_nobody");
        script_api::register_method(vm(), &give_schedule, "give_schedule");
        script_api::register_method(vm(), &give_time, "give_time");
        // The mask admits tables, instances and classes as `this`, so tests can call the check on
        // a plain table with the right slots.
        script_api::register_function(vm(), &script_api::is_ptr_valid<player_t*>, "player_valid", 1, "t|x|y");
        script_api::register_function(vm(), &script_api::is_ptr_valid<grund_t*>, "tile_valid", 1, "t|x|y");
        sq_poptop(vm());
        run(eval_functions);
    }
    void TearDown() override {
        coordinate_transform_t::rotation = saved_rotation;
        // Static like the rotation, so it is cleared here even if a test left early.
        given_schedule = nullptr;
        script_host_kit::TearDown();
        world.reset();
    }
};

TEST_F(api_param_test, positions_keep_the_script_orientation) {
    coordinate_transform_t::rotation = 1;
    // At rotation 1 the script's x is the world's y, and its y is 255 minus the world's x.
    EXPECT_EQ(eval_int("give_koord().x"), 20);
    EXPECT_EQ(eval_int("give_koord().y"), 245);
    // Out and back in again must give the world position unchanged, as the script only handles
    // turned values.
    EXPECT_EQ(eval_text("take_koord(give_koord())"), "");
    EXPECT_EQ(got_koord, koord(10, 20));
    EXPECT_EQ(eval_text("take_koord(coord(-1, 7))"), "");
    EXPECT_EQ(got_koord, koord::invalid) << "x = -1 is the invalid position, not rotated";
    // A missing y makes the whole position invalid; the x that is there is not used.
    EXPECT_EQ(eval_text("take_koord({x = 3})"), "");
    EXPECT_EQ(got_koord, koord::invalid);

    // 0 to 3 are the quarter turns and 4 is the state before the orientation is fixed; turning
    // there and back must cancel out in each.
    for (uint8 r = 0; r < 5; r++) {
        coordinate_transform_t::rotation = r;
        koord k(37, 11);
        coordinate_transform_t::koord_w2sq(k);
        coordinate_transform_t::koord_sq2w(k);
        EXPECT_EQ(k, koord(37, 11)) << int(r);
    }
}

TEST_F(api_param_test, base_positions_are_made_without_their_constructor_and_others_with_it) {
    coordinate_transform_t::rotation = 0;
    // Names the classes whose instances may be made by filling in the listed slots, without
    // running a constructor.
    host->remember_plain_class("coord", {"x", "y"});
    host->remember_plain_class("coord3d", {"x", "y", "z"});
    EXPECT_EQ(eval_int("typeof give_koord() == \"coord\" ? 1 : 0"), 1);
    EXPECT_EQ(eval_int("give_koord() instanceof coord ? 1 : 0"), 1);
    // 10 * 100 + 20, so a single number shows both slots.
    EXPECT_EQ(eval_int("give_koord().x * 100 + give_koord().y"), 1020);
    EXPECT_EQ(eval_int("(give_koord() + coord(1, 2)).y"), 22) << "the class's methods work on it";
    // a script's own class under the name is built by its own constructor
    run("coord <- class { x = 0; y = 0; made = 0; constructor(a, b) { x = a + 1000; y = b; made = 1 } }");
    // 1010 instead of 10 can only come from the new constructor, so the host must notice that the
    // class under the name is no longer the one it remembered.
    EXPECT_EQ(eval_int("give_koord().x"), 1010);
    EXPECT_EQ(eval_int("give_koord().made"), 1);
}

// The value 4 means "not fixed yet". initialize() takes the world's rotation, and from then on
// each rotate90() moves it one step, from 3 back to 0. While it is 4, turning the world leaves it
// alone.
TEST_F(api_param_test, the_world_fixes_and_turns_the_script_orientation) {
    script_api::new_world();
    EXPECT_EQ(coordinate_transform_t::rotation, 4);
    world->get_settings().set_rotation(2);
    coordinate_transform_t::initialize();
    EXPECT_EQ(coordinate_transform_t::rotation, 2) << "fixed from the world's setting";
    world->rotate90();
    EXPECT_EQ(coordinate_transform_t::rotation, 3);
    world->rotate90();
    EXPECT_EQ(coordinate_transform_t::rotation, 0);
    script_api::new_world();
    world->rotate90();
    EXPECT_EQ(coordinate_transform_t::rotation, 4) << "not fixed: stays unfixed";
}

// Turning the world must not change what a direction means to the script. Each direction is
// checked against a fixed table, and the way back is then applied to it to reach north again.
TEST_F(api_param_test, directions_and_slopes_turn_with_the_world) {
    const struct {
        uint8 rotation;
        ribi_t::ribi north_in_script;
    } dirs[] = {
        {0, ribi_t::north}, {1, ribi_t::west}, {2, ribi_t::south}, {3, ribi_t::east}, {4, ribi_t::north}};
    for (auto& d : dirs) {
        coordinate_transform_t::rotation = d.rotation;
        EXPECT_EQ(eval_int("give_north()"), d.north_in_script) << int(d.rotation);
        EXPECT_EQ(coordinate_transform_t::ribi_sq2w(d.north_in_script), ribi_t::north);
    }
    for (uint8 r = 0; r < 5; r++) {
        coordinate_transform_t::rotation = r;
        // Runs through the slope values 0 to 80 and checks that turning one for the script and
        // back gives the same value.
        for (slope_t::type s = 0; s < 81; s++)
            EXPECT_EQ(coordinate_transform_t::slope_sq2w(coordinate_transform_t::slope_w2sq(s)), s) << int(r);
        // 80 must come out as itself under each rotation.
        EXPECT_EQ(coordinate_transform_t::slope_w2sq(80), 80);
    }
    coordinate_transform_t::rotation = 1;
    // a north slope seen a quarter turn later
    EXPECT_NE(coordinate_transform_t::slope_w2sq(slope_t::north), slope_t::north);
}

// The two kinds of misfit end differently. For the 8-bit value 300 becomes 300 - 256 = 44 and 256
// becomes 0. For the 32-bit value a negative number becomes 0, while 4294967297, which is 2^32 +
// 1, keeps its low bits and becomes 1.
TEST_F(api_param_test, numbers_are_cut_to_their_width) {
    EXPECT_EQ(eval_text("take_numbers(300, -5)"), "");
    EXPECT_EQ(got_u8, 44);
    EXPECT_EQ(got_u32, 0u);
    EXPECT_EQ(eval_text("take_numbers(256, 4294967297)"), "");
    EXPECT_EQ(got_u8, 0);
    EXPECT_EQ(got_u32, 1u) << "low 32 bits";
}

// Here get() is called directly on a value on the stack: it answers null and records the reason as
// the last error instead of stopping a script. The same table {id = 0} gives a different message
// for a convoy and for a line, as the wanted type decides where to look.
TEST_F(api_param_test, identities_that_find_nothing_record_errors) {
    const struct {
        const char* table;
        std::string error;
        std::function<bool(HSQUIRRELVM)> get_is_null;
    } cases[] = {
        {"{id = 0}", "Invalid convoi id 0",
         [](HSQUIRRELVM v) { return param<convoi_t*>::get(v, -1) == nullptr; }},
        {"{id = 60000}", "Invalid convoi id 60000",
         [](HSQUIRRELVM v) { return param<convoi_t*>::get(v, -1) == nullptr; }},
        {"{id = 0}", "Invalid line id 0",
         [](HSQUIRRELVM v) { return param<jorline_t*>::get(v, -1) == nullptr; }},
        {"{nr = 15}", "Invalid player index 15",
         [](HSQUIRRELVM v) { return param<player_t*>::get(v, -1) == nullptr; }},
        {"{x = 300, y = 2}", "Coordinate out of range (300,2)",
         [](HSQUIRRELVM v) { return param<planquadrat_t*>::get(v, -1) == nullptr; }},
        {"{x = 5, y = 5}", "no factory at position (5,5)",
         [](HSQUIRRELVM v) { return param<fabrik_t*>::get(v, -1) == nullptr; }},
        {"5", "Supplied string parameter is null",
         [](HSQUIRRELVM v) { return param<const char*>::get(v, -1) == nullptr; }},
    };
    coordinate_transform_t::rotation = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.table);
        std::string text = "return ";
        text += c.table;
        // Compiling leaves a closure on the stack and the call adds its result, which is why two
        // values are popped at the end of the round.
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(vm(), text.c_str(), (SQInteger)text.size(), "t", SQTrue)));
        sq_pushroottable(vm());
        ASSERT_TRUE(SQ_SUCCEEDED(sq_call(vm(), 1, SQTrue, SQTrue)));
        // Cleared so that the error found below can only come from get().
        sq_reseterror(vm());
        EXPECT_TRUE(c.get_is_null(vm()));
        EXPECT_EQ(last_error(vm()), c.error);
        sq_pop(vm(), 2);
    }
    // Neither the lookups nor their errors may leave anything on the stack.
    EXPECT_EQ(sq_gettop(vm()), 0);
    EXPECT_EQ(eval_int("give_nobody().nr"), 16) << "no company is player_x(16)";
}

// The first function uses up its instructions and is suspended, and the second call has to wait
// behind it. Its coord argument must be built at once all the same, without disturbing the
// suspended thread.
TEST_F(api_param_test, positions_for_a_suspended_thread_are_built_beside_it_and_queued) {
    coordinate_transform_t::rotation = 0;
    run("seen <- []\n"
        "function slow() { for (local i = 0; i < 30000; i++) {} }\n"
        "function at(c) { seen.append(c.x * 1000 + c.y); return 0 }\n");
    sint32 ret = 0;
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "slow", ret), "suspended");
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "at", ret, koord(10, 20)), "suspended");
    // Each further call gives the queue another chance to run and may add one more call of at. The
    // loop ends once seen has an entry, and 30 rounds keep it finite if that never happens.
    for (int i = 0; i < 30 && eval_int("seen.len()") == 0; i++)
        host->call_function(script_vm_t::QUEUE, "at", ret, koord(10, 20));
    // 10 * 1000 + 20: both coordinates of the first queued call survived the wait.
    EXPECT_EQ(eval_int("seen[0]"), 10020);
}

TEST_F(api_param_test, a_tile_finds_its_ground_at_its_height_or_the_surface) {
    coordinate_transform_t::rotation = 0;
    planquadrat_t* plan = world->access(koord(4, 4));
    // A second ground above the one already on this tile; once added it is held by the tile and
    // not deleted here.
    grund_t* upper = new boden_t(koord3d(4, 4, 3), slope_t::flat);
    ASSERT_TRUE(plan->boden_hinzufuegen(upper));
    // With two grounds on the tile, an exact match of the height decides.
    EXPECT_EQ(eval_text("take_ground(coord3d(4, 4, 3))"), "");
    EXPECT_EQ(got_ground, upper);
    EXPECT_EQ(eval_text("take_ground(coord3d(4, 4, 1))"), "");
    EXPECT_EQ(got_ground, plan->get_kartenboden()) << "no ground at z: the ground level";
    EXPECT_EQ(eval_text("take_ground(coord3d(5, 4, 9))"), "");
    EXPECT_EQ(got_ground, world->lookup_kartenboden(koord(5, 4))) << "a single ground, whatever its height";
    // y = 99 lies outside the 16 rows. The call raises nothing; the native simply receives null.
    EXPECT_EQ(eval_text("take_ground(coord3d(4, 99, 0))"), "");
    EXPECT_EQ(got_ground, nullptr);
    EXPECT_EQ(eval_int("::tile_x(1, 2, 0).x"), 1);
}

// x and y of an entry are turned like any position, so (10, 20, 3) becomes (20, 245, 3) at
// rotation 1, while height, load and waiting time pass unchanged.
TEST_F(api_param_test, a_schedule_reaches_the_script_with_its_entries_turned) {
    coordinate_transform_t::rotation = 1;
    truck_schedule_t schedule;
    schedule_entry_t first;
    first.pos = koord3d(10, 20, 3);
    first.minimum_loading = 50;
    first.waiting_time_shift = 4;
    // Left without a position, so it must show up as -1 and not as a turned coordinate.
    schedule_entry_t nowhere;
    schedule.get_entries().append(first);
    schedule.get_entries().append(nowhere);
    given_schedule = &schedule;
    const struct {
        const char* expr;
        SQInteger value;
    } rows[] = {{"give_schedule().waytype", road_wt},   {"give_schedule().entries.len()", 2},
                {"give_schedule().entries[0].x", 20},   {"give_schedule().entries[0].y", 245},
                {"give_schedule().entries[0].z", 3},    {"give_schedule().entries[0].load", 50},
                {"give_schedule().entries[0].wait", 4}, {"give_schedule().entries[1].x", -1},
                {"give_schedule().entries[1].z", -1}};
    for (const auto& r : rows) EXPECT_EQ(eval_int(r.expr), r.value) << r.expr;
    // Cleared while the schedule still exists; the next line then shows that a null schedule
    // reaches the script as null.
    given_schedule = nullptr;
    EXPECT_EQ(eval_int("give_schedule() == null ? 1 : 0"), 1);
}

// The raw count is split by twelve: 367 / 12 is 30, with 7 left over as the month. The three tick
// values pass through as given.
TEST_F(api_param_test, a_time_with_ticks_splits_its_months) {
    const struct {
        const char* slot;
        SQInteger value;
    } rows[] = {{"raw", 367},
                {"year", 30},
                {"month", 7},
                {"ticks", 1000},
                {"ticks_per_month", 4096},
                {"next_month_ticks", 3000}};
    for (const auto& r : rows) EXPECT_EQ(eval_int((std::string("give_time().") + r.slot).c_str()), r.value);
}

TEST_F(api_param_test, is_valid_answers_without_raising_or_touching_the_last_error) {
    coordinate_transform_t::rotation = 0;
    // The table is its own `this`: the native sits in its is_valid slot and reads the other slots
    // as the identity.
    EXPECT_EQ(eval_int("{x = 3, y = 3, z = 0, is_valid = tile_valid}.is_valid() ? 1 : 0"), 1);
    EXPECT_EQ(eval_int("{x = 3, y = 300, z = 0, is_valid = tile_valid}.is_valid() ? 1 : 0"), 0);
    EXPECT_EQ(eval_int("{nr = 15, is_valid = player_valid}.is_valid() ? 1 : 0"), 0);
    EXPECT_EQ(eval_int("{nr = 2, is_valid = player_valid}.is_valid() ? 1 : 0"), 0) << "an empty company slot";
    // Plants an error by hand. The lookup of company 15 below would normally record its own, so
    // finding "earlier" afterwards shows that the check leaves the error state as it was.
    sq_pushstring(vm(), "earlier", -1);
    sq_throwobject(vm());
    EXPECT_EQ(eval_int("{nr = 15, is_valid = player_valid}.is_valid() ? 1 : 0"), 0);
    EXPECT_EQ(last_error(vm()), "earlier");
}

// The three types name a slot of a factory, so the factory at x and y is looked up first. There is
// none at (0, 0), and the error says so before the index matters.
TEST_F(api_param_test, production_slots_need_a_factory) {
    const struct {
        std::function<bool(HSQUIRRELVM)> get_is_null;
    } cases[] = {{[](HSQUIRRELVM v) { return param<const ware_production_t*>::get(v, -1) == nullptr; }},
                 {[](HSQUIRRELVM v) { return param<const factory_supplier_desc_t*>::get(v, -1) == nullptr; }},
                 {[](HSQUIRRELVM v) { return param<const factory_product_desc_t*>::get(v, -1) == nullptr; }}};
    coordinate_transform_t::rotation = 0;
    for (auto& c : cases) {
        sq_newtable(vm());
        for (const char* k : {"x", "y", "index"}) {
            sq_pushstring(vm(), k, -1);
            sq_pushinteger(vm(), 0);
            // Key and value are on top, so the table is at -3; the call pops both and leaves the
            // table for the next slot.
            sq_newslot(vm(), -3, SQFalse);
        }
        EXPECT_TRUE(c.get_is_null(vm()));
        EXPECT_EQ(last_error(vm()), "no factory at position (0,0)");
        sq_poptop(vm());
    }
    EXPECT_EQ(sq_gettop(vm()), 0);
}

} // namespace
