// Scripts acting through tools: command_x instances made by tool id, their flags, and work at
// one or two positions with the checks that keep a script's call from doing anything else.
#include <gtest/gtest.h>

#include <string>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "script/api/api_const.h"
#include "script/api_command.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script_host_kit.h"

namespace {

// Checks what happens when a script asks for a tool by its id: whether the call is refused with an
// error or changes the world on behalf of the acting company. The fixture builds a small flat
// world, a company 3 with money, and a script host acting for that company. The first tests
// evaluate script text and compare the result or error as text; the last ones work with the native
// call values directly. Tile heights and the company's balance are the evidence that a tool ran or
// did not.
class api_command_test : public script_host_kit {
protected:
    std::unique_ptr<karte_t> world;
    player_t* company = nullptr;
    // Read when the fixture object is made, before SetUp sets the static to 0, so TearDown can put
    // back what other tests in this process had.
    uint8 saved_rotation = script_api::coordinate_transform_t::rotation;

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(16, 16);
        lay_flat_ground(*world);
        company = new player_t(3);
        world->set_player(3, company);
        // Later checks compare with this very number, so a single charge to the company shows.
        company->get_finance()->set_account_balance(100000000);
        // The host comes up after the world and goes down before it in TearDown, so no script
        // outlives the world it works on.
        script_host_kit::SetUp();
        // At rotation 0 script and world coordinates are the same numbers: coord3d(2, 2, 0) in a
        // script is koord(2, 2) in the checks.
        script_api::coordinate_transform_t::rotation = 0;
        export_global_constants(vm());
        ASSERT_EQ(host->call_script(JOR_TEST_DATA_DIR "/script/script_base.nut"), nullptr);
        register_export_function(vm(), false);
        // Decides for whom the scripts act; tests that need another company or none set it again.
        host->set_my_player(3);
        // The text is compiled inside the try, so a compile error comes back as "raised: ..." just
        // as a run-time error does. A null result becomes the word "null", which is what a tool
        // that worked without complaint yields in these tests.
        run("function eval_text(text) { try { local r = compilestring(text)(); "
            "return r == null ? \"null\" : r.tostring() } catch (e) { return \"raised: \" + e } }\n");
    }
    void TearDown() override {
        script_api::coordinate_transform_t::rotation = saved_rotation;
        script_host_kit::TearDown();
        world.reset();
    }
};

// The error names the low 12 bits of the id in decimal and then the whole id in hex: 0x4014 gives
// 20, 0x1fff gives 4095. Of the flags 0x17 (1 + 2 + 4 + 16) only 1 and 2 are kept, hence 3. The
// rows with two positions fail for different reasons: one tool takes no second position, the other
// would already act on the first click.
TEST_F(api_command_test, only_general_tools_make_commands) {
    const struct {
        const char* code;
        const char* result;
    } table[] = {
        {"return command_x(0x2004)", "raised: Invalid tool called (4 / 0x2004)"},
        {"return command_x(0x4014)", "raised: Invalid tool called (20 / 0x4014)"},
        {"return command_x(0x1fff)", "raised: Invalid tool called (4095 / 0x1fff)"},
        {"local c = command_x(tool_raise_land); c.set_flags(0x17); return c.get_flags()", "3"},
        {"return command_x.work.call(player_x(3), player_x(3), coord3d(2, 2, 0))",
         "raised: Called from an instance different to tool_x"},
        {"return command_x(tool_setslope).work(player_x(3), coord3d(2, 2, 0), coord3d(4, 4, 0), \"\")",
         "raised: Cannot call this tool with two coordinates"},
        {"return command_x(tool_raise_land).work(player_x(3), coord3d(2, 2, 0), coord3d(4, 4, 0), \"\")",
         "raised: First click has side effects"},
    };
    for (auto& c : table) EXPECT_EQ(eval_text(c.code), c.result) << c.code;
}

TEST_F(api_command_test, work_runs_the_tool_for_the_script_company) {
    const sint8 before = world->lookup_hgt(koord(2, 2));
    // the company named is ignored: a scripted company always acts as itself
    EXPECT_EQ(eval_text("return command_x(tool_raise_land).work(player_x(5), coord3d(2, 2, 0))"), "null");
    EXPECT_GT(world->lookup_hgt(koord(2, 2)), before);
    EXPECT_LT(company->get_finance()->get_account_balance(), 100000000) << "paid by company 3";
}

// FORCE demands an answer within the call, while in network mode the work would have to be sent
// off and waited for. The call must therefore fail before anything is sent.
TEST_F(api_command_test, a_forced_call_cannot_wait_for_a_network_command) {
    const bool saved = env_t::networkmode;
    env_t::networkmode = true;
    run("function build() { return command_x(tool_raise_land).work(player_x(3), coord3d(2, 2, 0)) }\n");
    const sint8 before = world->lookup_hgt(koord(2, 2));
    plainstring r;
    EXPECT_STREQ(host->call_function(script_vm_t::FORCE, "build", r), "Call function failed");
    // The mode is a global, so it is put back as soon as the call is over, ahead of the checks.
    env_t::networkmode = saved;
    // call_function returns only the general failure text; the reason, with the name of the script
    // function, is kept in the host's error.
    EXPECT_NE(std::string(host->get_error()).find("Cannot call this tool from within `build'."),
              std::string::npos)
        << host->get_error();
    EXPECT_EQ(world->lookup_hgt(koord(2, 2)), before) << "nothing sent, nothing changed";
}

// With 15 as its own number the host has no company to act as, so the one named in the call
// counts. A plain table with an nr slot can stand for a company, but 15 finds none and the tool
// gets null.
TEST_F(api_command_test, a_script_without_a_company_must_name_one) {
    host->set_my_player(15);
    EXPECT_EQ(eval_text("return command_x(tool_raise_land).work({nr = 15}, coord3d(2, 2, 0))"),
              "raised: Called tool with player == null");
}

TEST_F(api_command_test, a_company_script_may_not_run_the_map_editor_tools) {
    const int editor_tools[] = {9, 10, 22, 23, 24, 25, 26, 28, 29, 30, 38, 39, 40};
    const sint8 before = world->lookup_hgt(koord(2, 2));
    for (int nr : editor_tools) {
        // The script text carries the id in decimal and the error shows it in hex: tool 9 is asked
        // for as 4105 and refused as "9 / 0x1009".
        const int id = 0x1000 + nr;
        char code[128], want[64];
        snprintf(code, sizeof(code), "return command_x(%d).work(player_x(3), coord3d(2, 2, 0), \"\")", id);
        snprintf(want, sizeof(want), "raised: Invalid tool called (%d / 0x%x)", nr, id);
        EXPECT_EQ(eval_text(code), want);
    }
    EXPECT_EQ(world->lookup_hgt(koord(2, 2)), before);
    // Checked after the whole loop, so not one of the refused tools may have cost anything.
    EXPECT_EQ(company->get_finance()->get_account_balance(), 100000000);
    // the public service and a scenario (no company of its own) keep them
    world->set_player(1, new player_t(1));
    // Company 1 was put into the world just above; 15 stands for a script with no company.
    for (uint8 acting : {(uint8)1, (uint8)15}) {
        host->set_my_player(acting);
        for (int nr : {10, 29}) {
            char code[128];
            snprintf(code, sizeof(code), "return command_x(%d).work(player_x(3), coord3d(2, 2, 0), \"\")",
                     0x1000 + nr);
            // Only the refusal itself must be absent; the tool may still fail here for a reason of
            // its own.
            EXPECT_EQ(eval_text(code).find("Invalid tool called"), std::string::npos)
                << "company " << (int)acting << ", tool " << nr;
        }
    }
}

TEST_F(api_command_test, a_company_script_acts_only_where_its_company_may) {
    world->set_player(1, new player_t(1));
    world->set_player(4, new player_t(4));
    const struct {
        uint8 acting;
        const char* named;
        sint16 x;
        const char* result;
    } table[] = {
        {3, "player_x(4)", 2, "raised: Company 3 may not act for company 4"},
        {3, "player_x(1)", 3, "raised: Company 3 may not act for company 1"},
        {3, "player_x(3)", 4, "null"},
        {1, "player_x(4)", 5, "null"},  // the public service may act anywhere
        {15, "player_x(4)", 6, "null"}, // a scenario has every right
    };
    for (const auto& c : table) {
        host->set_my_player(c.acting);
        // Read inside the loop, so each row is compared with the ground as the rows before it left
        // it.
        const sint8 before = world->lookup_hgt(koord(c.x, 2));
        const std::string code = std::string("return command_x(tool_raise_land).work(") + c.named +
                                 ", coord3d(" + std::to_string(c.x) + ", 2, 0))";
        EXPECT_EQ(eval_text(code.c_str()), c.result) << code;
        // The height is checked both ways: it must rise in the rows that give "null" and must not
        // rise in the rows that raise.
        const bool ran = std::string(c.result) == "null";
        EXPECT_EQ(world->lookup_hgt(koord(c.x, 2)) > before, ran) << code;
    }
}

// What a push of a tool-call value gives the script: its value as text, or "raised: " and the error.
template <class V>
std::string push_result(HSQUIRRELVM vm, const V& value) {
    // The stack height is noted here and restored at the end, whatever the push left behind, so
    // calls can follow one another without piling up values.
    const SQInteger top = sq_gettop(vm);
    const SQInteger r = script_api::param<V>::push(vm, value);
    std::string out;
    if (r < 0) {
        sq_getlasterror(vm);
        const SQChar* s = "";
        // An error that is not a string leaves s empty, and the result is then just "raised: ".
        if (sq_gettype(vm, -1) == OT_STRING) sq_getstring(vm, -1, &s);
        out = std::string("raised: ") + s;
        // Cleared so that the next push does not start with this error still recorded.
        sq_reseterror(vm);
    } else if (sq_gettype(vm, -1) == OT_NULL) {
        out = "null";
    } else if (sq_gettype(vm, -1) == OT_BOOL) {
        SQBool b = SQFalse;
        sq_getbool(vm, -1, &b);
        out = b ? "true" : "false";
    } else {
        const SQChar* s = "";
        sq_getstring(vm, -1, &s);
        // Copied while the string is still on the stack, because the characters belong to the VM
        // and the value is popped below.
        out = s;
    }
    sq_settop(vm, top);
    return out;
}

TEST_F(api_command_test, pushes_check_the_call_before_any_tool_runs) {
    using script_api::call_tool_init;
    using script_api::call_tool_work;
    const koord3d at(2, 2, 0), there(5, 2, 0);
    const sint8 before = world->lookup_hgt(koord(2, 2));
    // The pushes run while this table is being filled, in the order of the rows and after the
    // height was read. The loop further down only compares texts.
    const struct {
        std::string got;
        const char* want;
    } table[] = {
        {push_result(vm(), call_tool_work("")), "raised: Strange error occured"},
        {push_result(vm(), call_tool_work("No road here")), "raised: No road here"},
        {push_result(vm(), call_tool_init("")), "raised: Strange error occured"},
        {push_result(vm(), call_tool_work(0, nullptr, 0, company, at)), "raised: Called null tool"},
        // renaming works in its init: never a work
        {push_result(vm(), call_tool_work(0x201F, "c1,x", 0, company, at)),
         "raised: Initializing tool has side effects"},
        // a query changes nothing anywhere
        {push_result(vm(), call_tool_work(0x1000, nullptr, 0, company, at)), "raised: Tool has no effects"},
        // no way of that name in this world
        {push_result(vm(), call_tool_work(0x100E, "no such way", 0, company, at, there)),
         "raised: Error during initializing tool"},
        {push_result(vm(), call_tool_work(0x1004, "", 0, company, at, there)),
         "raised: Cannot call this tool with two coordinates"},
        {push_result(vm(), call_tool_work(0x1002, nullptr, 0, company, at, there)),
         "raised: First click has side effects"},
        // a rename without a name names no tool, so nothing is renamed
        {push_result(vm(), script_api::command_rename(company, 'c', (uint32)1, nullptr)),
         "raised: Called null tool"},
        // locally an init answers true whatever the tool made of it
        {push_result(vm(), script_api::command_rename(company, 'c', (uint32)77, "Nobody")), "true"},
    };
    for (const auto& c : table) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(world->lookup_hgt(koord(2, 2)), before) << "no check let a tool change the world";
    // The tool refused above with two positions works with one, which shows that the refusals came
    // from the checks and not from a tool that cannot run here.
    EXPECT_EQ(push_result(vm(), call_tool_work(0x1002, nullptr, 0, company, at)), "null");
    EXPECT_GT(world->lookup_hgt(koord(2, 2)), before);
}

TEST_F(api_command_test, rename_values_carry_the_kind_letter_and_the_object) {
    const script_api::call_tool_init by_pos =
        script_api::command_rename(company, 'f', koord3d(3, 4, 1), "Mill");
    // The same id that the test above uses for renaming and that is refused as a work.
    EXPECT_EQ(by_pos.tool_id, 0x201F);
    EXPECT_STREQ(by_pos.default_param.c_str(), "f3,4,1,Mill");
    EXPECT_EQ(by_pos.player, company);
    const script_api::call_tool_init by_id =
        script_api::command_rename(company, 'l', (uint32)4000000000u, "");
    // The id lies above 2147483647, so it would come out negative if it were printed as signed. An
    // empty name is still a name and leaves the bare comma, while a null name below gives tool id
    // 0.
    EXPECT_STREQ(by_id.default_param.c_str(), "l4000000000,");
    EXPECT_EQ(script_api::command_rename(company, 'p', (uint32)3, nullptr).tool_id, 0);
}

} // namespace
