// Instances the program hands to scripts without running the base script's constructors: each
// must equal, slot for slot, one the script's constructor makes, and a script's own constructor or
// class under the name must still run.
#include <gtest/gtest.h>

#include <string>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "jorplan.h"
#include "jorworld.h"
#include "script/api_function.h"
#include "script/api_param.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script_host_kit.h"

namespace {

using script_api::coordinate_transform_t;

// push_of(classname, values...): the instance the program's push makes from integers, or for
// factory_production_x from x, y, a goods name and an index.
SQInteger push_of(HSQUIRRELVM vm) {
    const char* name = "";
    sq_getstring(vm, 2, &name);
    if (std::string(name) == "factory_production_x") {
        const char* good = "";
        sq_getstring(vm, 5, &good);
        return script_api::push_instance(vm, name, script_api::param<sint16>::get(vm, 3),
                                         script_api::param<sint16>::get(vm, 4), good,
                                         script_api::param<sint16>::get(vm, 6));
    }
    SQInteger args[8];
    const int n = (int)sq_gettop(vm) - 2;
    for (int i = 0; i < n && i < 8; i++) sq_getinteger(vm, i + 3, &args[i]);
    return script_api::push_instance_ints(vm, name, args, n);
}

// entry_of(x, y, z, load, wait): a schedule entry as the program pushes it.
SQInteger entry_of(HSQUIRRELVM vm) {
    schedule_entry_t e;
    e.pos = koord3d(script_api::param<sint16>::get(vm, 2), script_api::param<sint16>::get(vm, 3),
                    script_api::param<sint8>::get(vm, 4));
    e.minimum_loading = script_api::param<uint8>::get(vm, 5);
    e.waiting_time_shift = script_api::param<sint8>::get(vm, 6);
    return script_api::param<schedule_entry_t>::push(vm, e);
}

// read_pos(value): "x,y,z x,y" of the value as the program reads a koord3d and a koord from it.
SQInteger read_pos(HSQUIRRELVM vm) {
    const koord3d p = script_api::param<koord3d>::get(vm, 2);
    const koord k = script_api::param<koord>::get(vm, 2);
    const std::string text = std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) +
                             " " + std::to_string(k.x) + "," + std::to_string(k.y);
    sq_pushstring(vm, text.c_str(), -1);
    return 1;
}

// differ(a, b): "" when both are instances of one class with equal data slots, else what differs.
const char* compare_script = "function differ(a, b) {\n"
                             "  if (typeof a != typeof b) return \"typeof \" + typeof a + \" \" + typeof b\n"
                             "  if (a.getclass() != b.getclass()) return \"class\"\n"
                             "  if (!(a instanceof b.getclass())) return \"instanceof\"\n"
                             "  foreach (k, v in a.getclass()) {\n"
                             "    if (typeof v == \"function\" || typeof v == \"native function\") continue\n"
                             "    if (a[k] != b[k]) return k + \": \" + a[k] + \" \" + b[k]\n"
                             "  }\n"
                             "  return \"\"\n"
                             "}\n";

class plain_push_test : public script_host_kit {
protected:
    std::unique_ptr<karte_t> world;
    uint8 saved_rotation = coordinate_transform_t::rotation;
    std::string saved_program_dir = env_t::program_dir;

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(16, 16);
        lay_flat_ground(*world);
        coordinate_transform_t::rotation = 0;
        script_host_kit::SetUp();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
        // the base script as a company loads it, with the whole interface on top
        ASSERT_TRUE(load_base_script(host.get(), "script_base.nut"));
        register_export_function(vm(), false);
        sq_pushroottable(vm());
        script_api::register_function(vm(), &push_of, "push_of", -3, ". s");
        script_api::register_function(vm(), &entry_of, "entry_of", 6, ". i i i i i");
        script_api::register_function(vm(), &read_pos, "read_pos", 2, ". .");
        sq_poptop(vm());
        run(eval_functions);
        run(compare_script);
    }
    void TearDown() override {
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        coordinate_transform_t::rotation = saved_rotation;
        script_host_kit::TearDown();
        world.reset();
    }
    // True when the program makes instances of the root class name from n values without its constructor.
    bool made_plain(const char* name, int n) {
        const SQInteger top = sq_gettop(vm());
        const bool plain = SQ_SUCCEEDED(script_api::push_class(vm(), name)) &&
                           script_vm_t::plain_members_of(vm(), -1, n) != nullptr;
        sq_settop(vm(), top);
        return plain;
    }
};

TEST_F(plain_push_test, pushed_instances_equal_constructed_ones_slot_for_slot) {
    const struct {
        const char* name;
        int values;
        const char* pushed;
        const char* constructed;
    } cases[] = {
        {"coord", 2, "push_of(\"coord\", 3, 4)", "coord(3, 4)"},
        {"coord3d", 3, "push_of(\"coord3d\", 3, 4, -2)", "coord3d(3, 4, -2)"},
        {"tile_x", 3, "push_of(\"tile_x\", 3, 4, 0)", "tile_x(3, 4, 0)"},
        {"player_x", 1, "push_of(\"player_x\", 2)", "player_x(2)"},
        {"convoy_x", 1, "push_of(\"convoy_x\", 7)", "convoy_x(7)"},
        {"line_x", 1, "push_of(\"line_x\", 7)", "line_x(7)"},
        {"halt_x", 1, "push_of(\"halt_x\", 7)", "halt_x(7)"},
        {"city_x", 2, "push_of(\"city_x\", 3, 4)", "city_x(3, 4)"},
        {"square_x", 2, "push_of(\"square_x\", 3, 4)", "square_x(3, 4)"},
        {"factory_production_x", 4, "push_of(\"factory_production_x\", 3, 4, \"Holz\", 1)",
         "factory_production_x(3, 4, \"Holz\", 1)"},
        {"schedule_entry_x", 5, "entry_of(3, 4, 0, 50, -2)", "schedule_entry_x(coord3d(3, 4, 0), 50, -2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(made_plain(c.name, c.values)) << "made without its constructor";
        run(std::string("::d <- differ(") + c.pushed + ", " + c.constructed + ")");
        EXPECT_EQ(eval_text("if (::d != \"\") throw ::d"), "");
        // a value count the constructor does not take goes the constructor's way
        EXPECT_FALSE(made_plain(c.name, c.values + 1));
    }
    EXPECT_EQ(eval_int("push_of(\"tile_x\", 3, 4, 0).get_objects() instanceof tile_object_list_x ? 1 : 0"), 1)
        << "the class's methods work on it";
    EXPECT_FALSE(made_plain("factory_x", 2)) << "the program's own constructor finds the factory";
}

TEST_F(plain_push_test, a_scripts_constructor_or_class_under_the_name_still_runs) {
    // a new constructor in the base class itself
    run("player_x.constructor <- function(n) { nr = n + 100 }");
    EXPECT_FALSE(made_plain("player_x", 1));
    EXPECT_EQ(eval_int("push_of(\"player_x\", 2).nr"), 102);
    // a subclass put under the name
    run("class my_halt extends halt_x { made = 0; constructor(i) { id = i * 2; made = 1 } }\n"
        "::halt_x <- my_halt");
    EXPECT_FALSE(made_plain("halt_x", 1));
    EXPECT_EQ(eval_int("push_of(\"halt_x\", 7).id"), 14);
    EXPECT_EQ(eval_int("push_of(\"halt_x\", 7) instanceof my_halt ? 1 : 0"), 1);
    // the base class moved to another name keeps its plain way there; the name's new class does not
    run("::old_convoy <- convoy_x\n"
        "::convoy_x <- class { id = 0; constructor(i) { id = -i } }");
    EXPECT_EQ(eval_int("push_of(\"convoy_x\", 7).id"), -7);
    EXPECT_TRUE(made_plain("old_convoy", 1));
    EXPECT_EQ(eval_int("push_of(\"old_convoy\", 7).id"), 7);
    // the schedule entry reads its coordinates from a coord3d of the script
    run("::coord3d <- class extends coord3d { constructor(a, b, c) { x = a + 1000; y = b; z = c } }");
    EXPECT_EQ(eval_int("entry_of(3, 4, 0, 50, 2).x"), 1003);
}

TEST_F(plain_push_test, positions_read_from_plain_instances_equal_those_read_by_name) {
    // a table is read by name: each instance must give what a table of its values gives
    const struct {
        const char* value;
        const char* by_name;
    } cases[] = {
        {"coord3d(3, 4, -2)", "{x = 3, y = 4, z = -2}"},
        {"tile_x(5, 2, 1)", "{x = 5, y = 2, z = 1}"},
        {"coord(3, 4)", "{x = 3, y = 4}"},
        {"square_x(6, 1)", "{x = 6, y = 1}"},
        {"schedule_entry_x(coord3d(3, 4, 0), 50, -2)", "{x = 3, y = 4, z = 0}"},
        {"coord3d(-1, 4, 0)", "{x = -1, y = 4, z = 0}"},
        // members a script changed: a number of another kind, nothing
        {"(function() { local c = coord3d(3, 4, 1); c.x = 3.7; return c })()", "{x = 3.7, y = 4, z = 1}"},
        {"(function() { local c = tile_x(3, 4, 1); c.y = null; return c })()", "{x = 3, y = null, z = 1}"},
        // a script's subclass with members of its own
        {"(function() { local my3d = class extends coord3d { w = 9 }; return my3d(7, 8, 2) })()",
         "{x = 7, y = 8, z = 2}"},
    };
    for (uint8 rotation = 0; rotation < 4; rotation++) {
        coordinate_transform_t::rotation = rotation;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.value) + " rotation " + std::to_string(rotation));
            run(std::string("::a <- read_pos(") + c.value + "); ::b <- read_pos(" + c.by_name + ")");
            EXPECT_EQ(eval_text("if (::a != ::b) throw ::a + \" | \" + ::b"), "");
        }
    }
}

// A remembered class reads its coordinates from their own field slots, whatever the order of its
// fields, and a static member among them is read the script's way.
TEST_F(plain_push_test, remembered_coordinates_are_read_from_their_own_slots) {
    run("class backwards { w = 9; z = 0; y = 0; x = 0; constructor(a, b, c) { x = a; y = b; z = c } }\n"
        "class static_z { x = 0; y = 0; static z = 5; constructor(a, b, c) { x = a; y = b } }");
    host->remember_plain_class("backwards", {"x", "y", "z"});
    host->remember_plain_class("static_z", {"x", "y", "z"});
    ASSERT_TRUE(made_plain("backwards", 3));
    const struct {
        const char* value;
        const char* by_name;
    } cases[] = {
        {"backwards(3, 4, -2)", "{x = 3, y = 4, z = -2}"},
        {"push_of(\"backwards\", 6, 7, 1)", "{x = 6, y = 7, z = 1}"},
        {"static_z(3, 4, 0)", "{x = 3, y = 4, z = 5}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        run(std::string("::a <- read_pos(") + c.value + "); ::b <- read_pos(" + c.by_name + ")");
        EXPECT_EQ(eval_text("if (::a != ::b) throw ::a + \" | \" + ::b"), "");
    }
}

// A tile kept by the script is read from its fields at every call: it must find the ground the
// square holds now, not the one it was made for, and fail as a position read by name does.
TEST_F(plain_push_test, a_kept_tile_finds_the_ground_its_square_holds_now) {
    coordinate_transform_t::rotation = 0;
    planquadrat_t* plan = world->access(koord(4, 4));
    grund_t* surface = plan->get_kartenboden();
    // the ground the native gets for the root slot name, and the error recorded on the way
    auto ground_of = [&](const char* name, std::string& error) {
        sq_pushroottable(vm());
        sq_pushstring(vm(), name, -1);
        EXPECT_TRUE(SQ_SUCCEEDED(sq_get(vm(), -2)));
        sq_reseterror(vm());
        grund_t* gr = script_api::param<grund_t*>::get(vm(), -1);
        error = last_error(vm());
        sq_pop(vm(), 2);
        return gr;
    };
    std::string error;
    run("::t <- tile_x(4, 4, 3)");
    EXPECT_EQ(ground_of("t", error), surface) << "a single ground, whatever its height";

    grund_t* upper = new boden_t(koord3d(4, 4, 3), slope_t::flat);
    ASSERT_TRUE(plan->boden_hinzufuegen(upper));
    EXPECT_EQ(ground_of("t", error), upper) << "a second ground came to the square";
    run("::t.z = 1");
    EXPECT_EQ(ground_of("t", error), surface) << "no ground at that height: the surface";
    run("::t.z = 3");
    ASSERT_TRUE(plan->boden_entfernen(upper));
    delete upper;
    EXPECT_EQ(ground_of("t", error), surface) << "the upper ground went away";

    surface->set_hoehe(2);
    EXPECT_EQ(ground_of("t", error), surface) << "the ground was raised";
    surface->set_hoehe(0);

    // each case against the same fields read by name from a table
    const struct {
        const char* set;
        const grund_t* ground;
        const char* error;
    } cases[] = {
        {"t.x = 300", nullptr, "Coordinate out of range (300,4,3)"},
        {"t.x = -1", nullptr, "Coordinate out of range (-1,-1,3)"},
        {"t.y = -1", nullptr, "Coordinate out of range (-1,-1,3)"},
        {"t.x = 65536 + 4", surface, ""},
        {"t.x = 4.0", surface, ""},
        {"t.x = \"4\"", nullptr, "Coordinate out of range (-1,-1,3)"},
        {"t.y = null", nullptr, "Coordinate out of range (-1,-1,3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        run(std::string("::t <- tile_x(4, 4, 3); ::u <- {x = 4, y = 4, z = 3}\n"
                        "function change(t) { ") +
            c.set + " }\nchange(::t); change(::u)");
        std::string by_name;
        EXPECT_EQ(ground_of("t", error), ground_of("u", by_name));
        EXPECT_EQ(error, by_name);
        EXPECT_EQ(ground_of("t", error), c.ground);
        EXPECT_EQ(error, c.error);
    }
    run("class my_tile extends tile_x {}\n::t <- my_tile(4, 4, 0)");
    EXPECT_EQ(ground_of("t", error), surface) << "a script's subclass, read by name";

    // the world turned: the script's (4, 4) is another square of the world
    run("::t <- tile_x(4, 4, 0)");
    coordinate_transform_t::rotation = 1;
    koord turned(4, 4);
    coordinate_transform_t::koord_sq2w(turned);
    EXPECT_EQ(ground_of("t", error), world->lookup_kartenboden(turned));
}

} // namespace
