// Exporting C++ functions to scripts: parameter checks and type masks derived from signatures,
// `this` as the first argument, bound values, results, and instances made for values. Functions
// are registered both ways, by value and named at compile time; each must behave the same.
#include <gtest/gtest.h>

#include <string>

#include "jorworld.h"
#include "player/jorplay.h"
#include "script_host_kit.h"

namespace {

// Exports small C++ functions to a script VM and calls them from script text, checking argument
// counts, types, `this` handling and results. The fixture registers the functions in one of two
// ways, chosen by the bool test parameter, and the same expectations run against both. Script text
// goes through eval_text, which leaves the value in the script global result and returns the error
// text, empty on success. The counter here is raised by three of the natives, so a test can tell
// whether a call got as far as the C++ code.
int called = 0;

sint32 add(sint32 a, sint32 b) {
    called++;
    return a + b;
}
// Uses p without looking at it, so the call layer has to stop a `this` that finds no company
// before control gets here.
uint8 number_of(player_t* p) {
    called++;
    return p->get_player_nr();
}
// Its argument comes from the value stored at registration, not from the script: 21 goes in and 42
// comes out.
sint32 bound(sint32 v) {
    return v * 2;
}
// void_t stands for "no result", which the script sees as null.
script_api::void_t nothing() {
    called++;
    return {};
}
// Builds an instance of the class named by the argument from native code.
SQInteger make_instance(HSQUIRRELVM vm) {
    const char* name = nullptr;
    // Index 1 is `this`, so the class name is at 2; the ".s" mask given at registration has
    // already made sure that it is a string.
    sq_getstring(vm, 2, &name);
    // 3 and 4 go to the constructor. Anything but 1 from push_instance is turned into -1, which
    // raises the error in the calling script.
    return script_api::push_instance(vm, name, 3, 4) == 1 ? 1 : -1;
}

class api_function_test : public script_host_kit, public testing::WithParamInterface<bool> {
protected:
    std::unique_ptr<karte_t> world;
    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(8, 8);
        world->set_player(2, new player_t(2));
        script_host_kit::SetUp();
        // The counter is a global and would otherwise carry over from the test before.
        called = 0;
        ASSERT_EQ(host->call_script(JOR_TEST_DATA_DIR "/script/script_base.nut"), nullptr);
        // The registrations up to the matching pop go into the table on top of the stack, here the
        // root table.
        sq_pushroottable(vm());
        const bool fixed = GetParam();
        if (fixed) {
            script_api::register_method<&add>(vm(), "add");
            // With true the script's `this` becomes the first C++ argument: add_this.call(2, 3) is
            // add(2, 3).
            script_api::register_method<&add>(vm(), "add_this", true);
            script_api::register_method<&nothing>(vm(), "nothing");
        } else {
            script_api::register_method(vm(), &add, "add");
            script_api::register_method(vm(), &add, "add_this", true);
            script_api::register_method(vm(), &nothing, "nothing");
        }
        script_api::register_method_fv(vm(), &bound, "bound", script_api::freevariable<sint32>(21));
        // The count of 2 includes `this`, so the script passes one argument.
        script_api::register_function(vm(), &make_instance, "make_instance", 2, ".s");
        sq_poptop(vm());
        script_api::begin_class(vm(), "player_x");
        if (fixed) {
            script_api::register_method<&number_of>(vm(), "number", true);
            script_api::register_method<&player_t::get_player_nr>(vm(), "get_nr");
        } else {
            script_api::register_method(vm(), &number_of, "number", true);
            script_api::register_method(vm(), &player_t::get_player_nr, "get_nr");
        }
        script_api::end_class(vm());
        // looping takes two arguments because make_instance passes two. eval_text catches errors
        // itself and stores the value with ::result <-, which creates the slot on first use.
        run("class looping { constructor(a, b) { while (true) {} } }\n"
            "function eval_text(text) { try { ::result <- compilestring(text)(); return \"\" } "
            "catch (e) { return e } }\n");
    }
    void TearDown() override {
        script_host_kit::TearDown();
        world.reset();
    }
    // Script errors come back as the returned text; the host call itself must succeed, hence the
    // null check on its error.
    std::string eval_text(const char* text) {
        plainstring r;
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "eval_text", r, text), nullptr) << text;
        return r.c_str() ? r.c_str() : "";
    }
};

// The counts in the messages include `this`, so add(2) has 2 of 3. Positions start with `this` as
// 0, which makes "x" in add(2, "x") parameter 2 and the 7 in get_nr.call(7) parameter 0.
TEST_P(api_function_test, checks_follow_the_signature) {
    const struct {
        const char* call;
        const char* error; // "" for success
        SQInteger result;
    } cases[] = {
        {"return add(2, 3)", "", 5},
        {"return add(2)", "wrong number of parameters: 2 provided (instead 3) in call to add", 0},
        {"return add(2, \"x\")", "parameter 2 has an invalid type 'string' ; expected: 'integer'", 0},
        {"return add_this.call(2, 3)", "", 5},
        {"return add_this.call(2, 3, 4)",
         "wrong number of parameters: 3 provided (instead 2) in call to add_this", 0},
        {"return bound()", "", 42},
        {"return player_x(2).number()", "", 2},
        {"return player_x(2).get_nr()", "", 2},
        {"return player_x(2).get_nr.call(7)",
         "parameter 0 has an invalid type 'integer' ; expected: 'table|class|instance'", 0},
        {"return nothing() == null ? 1 : 0", "", 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string err = eval_text(c.call);
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        if (!*c.error) {
            EXPECT_EQ(global("result"), c.result);
        }
    }
}

TEST_P(api_function_test, a_this_that_finds_nothing_fails_before_the_call) {
    EXPECT_EQ(eval_text("return player_x(15).number()"), "Invalid player index 15");
    EXPECT_NE(eval_text("return player_x(7).number()"), "") << "an empty slot gives no company either";
    EXPECT_EQ(eval_text("return player_x(15).get_nr()"), "Invalid player index 15");
    // number_of counts its calls, so 0 shows that the error came up while `this` was being looked
    // up.
    EXPECT_EQ(called, 0);
}

TEST_P(api_function_test, instances_for_values_are_built_within_their_budget) {
    // y is the second constructor argument, so 4 shows that both values arrived in order.
    EXPECT_EQ(eval_text("return make_instance(\"coord\").y"), "");
    EXPECT_EQ(global("result"), 4);
    // the nested constructor runs into the grace amount and fails; no try may catch it, as the
    // calling script has no instructions left either
    run("function build_looping() { return make_instance(\"looping\") }\n");
    SQInteger r = 0;
    // FORCE cannot suspend, so running out of instructions ends the call. The grace amount is 500
    // and the count stops at -501, the first step beyond it.
    EXPECT_STREQ(host->call_function(script_vm_t::FORCE, "build_looping", r), "Call function failed");
    EXPECT_NE(std::string(host->get_error()).find("script took too long: remain = -501 grac = 500"),
              std::string::npos)
        << host->get_error();
    // Run after the failure above, this also shows that the host still takes calls.
    EXPECT_EQ(eval_text("return make_instance(\"nowhere\")"), "class nowhere not found");
}

INSTANTIATE_TEST_SUITE_P(by_value_and_fixed, api_function_test, testing::Bool());

} // namespace
