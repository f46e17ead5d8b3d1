// The interface a scripted company's VM gets: the export order's results, the constants, the
// simple value classes, include with its refused names, the gui table and list iteration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "jormesg.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_const.h"
#include "script/api/get_next.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script_host_kit.h"

namespace {

// Evaluates script snippets in a company's VM and compares the answers with the engine's own
// values. SetUp makes a 16 x 16 world with company 3, then fills the VM in a fixed order:
// constants, base script, exported functions, acting company. The tests read results through
// eval_int and eval_text, or call the native step directly. The coordinate rotation is static
// state shared by the whole process, so it is set to 0 for each test and put back afterwards.
class export_test : public script_host_kit {
protected:
    std::unique_ptr<karte_t> world;
    // Read when the fixture object is constructed, so it holds the value from before SetUp sets
    // the rotation to 0.
    uint8 saved_rotation = script_api::coordinate_transform_t::rotation;

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(16, 16);
        // Slot 3 is the company that set_my_player(3) and player_x(3) refer to further down.
        world->set_player(3, new player_t(3));
        script_host_kit::SetUp();
        script_api::coordinate_transform_t::rotation = 0;
        // The compiler replaces a constant by its value while it compiles, so this table has to be
        // filled before any script that names one is compiled.
        export_global_constants(vm());
        // A fatal failure here leaves SetUp; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_EQ(host->call_script(JOR_TEST_DATA_DIR "/script/script_base.nut"), nullptr);
        register_export_function(vm(), false);
        host->set_my_player(3);
        run(eval_functions);
    }
    void TearDown() override {
        script_api::coordinate_transform_t::rotation = saved_rotation;
        // Reverse order of SetUp: the kit goes down first and the world is released last.
        script_host_kit::TearDown();
        world.reset();
    }
};

TEST_F(export_test, constants_are_compiled_into_scripts) {
    const struct {
        const char* name;
        SQInteger value;
    } table[] = {{"tool_headquarter", 0x101b},
                 {"tool_build_way", 0x100e},
                 {"dialog_enlarge_map", 0x4018},
                 {"wt_road", 1},
                 {"wt_invalid", -1},
                 {"st_runway", 1},
                 {"player_all", 15},
                 {"mo_moving_object", 82},
                 {"CARUNITS_PER_TILE", 16},
                 {"cl_arctic", 7}};
    for (auto& c : table) EXPECT_EQ(eval_int(c.name), c.value) << c.name;
    sq_pushconsttable(vm());
    // The size covers the whole table, not just the ten names sampled above, so a constant added
    // to or dropped from the export needs a new number here.
    EXPECT_EQ(sq_getsize(vm(), -1), 106);
    sq_poptop(vm());
    // a fresh host compiles without them: the name is then an unknown variable
    script_vm_t bare(dir.string().c_str(), nullptr);
    EXPECT_NE(bare.eval_string("::x <- tool_headquarter"), nullptr);
}

// With rotation 0 the script directions equal the ribi_t values and can be compared directly. x
// grows to the east and y to the south, so coord(3, -2) points northeast and coord(0, 5) south.
// Booleans are turned into 1 or 0 because eval_int reads an integer. A crossing of all four
// directions also counts as threeway.
TEST_F(export_test, value_classes_answer_in_script_coordinates) {
    const struct {
        const char* expr;
        SQInteger value;
    } table[] = {
        {"dir.backward(dir.north)", ribi_t::south},
        {"dir.double(dir.east)", ribi_t::eastwest},
        {"dir.is_straight(dir.north) ? 1 : 0", 1},
        {"dir.is_curve(dir.northeast) ? 1 : 0", 1},
        {"dir.is_single(dir.northsouth) ? 1 : 0", 0},
        {"dir.is_twoway(dir.northsouth) ? 1 : 0", 1},
        {"dir.is_threeway(dir.all) ? 1 : 0", 1},
        {"coord(3, -2).to_dir()", ribi_t::northeast},
        {"coord_to_dir(coord(0, 5))", ribi_t::south},
        {"dir.to_coord(dir.west).x", -1},
        {"dir.to_coord(dir.west).y", 0},
        {"dir.to_slope(dir.north)", slope_type(ribi_t::north)},
        {"slope.to_dir(slope.east)", ribi_type(slope_t::east)},
    };
    for (auto& c : table) EXPECT_EQ(eval_int(c.expr), c.value) << c.expr;
}

TEST_F(export_test, include_runs_files_of_the_script_folder_only) {
    write("params.nut", "params <- { answer = 42 }\n");
    // The name is given without its ending, and the file runs in the calling VM: the global it
    // creates is there for the next snippet.
    EXPECT_EQ(eval_text("include(\"params\")"), "");
    EXPECT_EQ(eval_int("params.answer"), 42);
    // params.nut exists by now, so the row with the zero byte fails although the part before that
    // byte names a real file. Its message ends at the zero byte and therefore shows only "params".
    // The number 5 is refused by its type, with a different message.
    const struct {
        const char* call;
        const char* error;
    } refused[] = {
        {"include(\"missing\")", "Reading / compiling script missing failed"},
        {"include(\"../params\")", "Reading / compiling script ../params failed"},
        {"include(\"/etc/passwd\")", "Reading / compiling script /etc/passwd failed"},
        {"include(\"sub\\\\params\")", "Reading / compiling script sub\\params failed"},
        {"include(\"params\\x00x\")", "Reading / compiling script params failed"},
        {"include(5)", "parameter 1 has an invalid type 'integer' ; expected: 'string'"},
    };
    for (auto& r : refused) EXPECT_EQ(eval_text(r.call), r.error) << r.call;
    // A file that is found and compiles but throws gets a message of its own, and the thrown text
    // is not part of it.
    write("raising.nut", "throw \"no\"\n");
    EXPECT_EQ(eval_text("include(\"raising\")"), "Call script raising failed");
}

TEST_F(export_test, a_company_posts_messages_in_its_colour_only) {
    message_t* msgs = world->get_message();
    ASSERT_NE(msgs, nullptr);
    const uint32 before = msgs->get_count();
    EXPECT_EQ(eval_text("gui.add_message_at(player_x(3), \"Road done\", coord(4, 5))"), "");
    ASSERT_EQ(msgs->get_count(), before + 1);
    const message_t::node& n = msgs->get_message(0);
    EXPECT_STREQ(n.msg, "Road done");
    EXPECT_EQ(n.get_type_shed(), message_t::ai);
    // The flag marks the value as a company number, here 3, instead of a plain colour.
    EXPECT_EQ(n.color, 3u | message_t::PLAYER_FLAG);
    EXPECT_EQ(n.pos, koord(4, 5));
    // Neither call raises a script error; the unchanged count below is what shows that nothing was
    // posted.
    EXPECT_EQ(eval_text("gui.add_message_at(player_x(5), \"nobody\", coord(4, 5))"), "");
    EXPECT_EQ(eval_text("gui.add_message_at(player_x(3), null, coord(4, 5))"), "");
    EXPECT_EQ(msgs->get_count(), before + 1) << "no company, no text: no message";
    EXPECT_EQ(eval_int("(\"add_message\" in gui || \"open_info_win\" in gui) ? 1 : 0"), 0);
}

TEST_F(export_test, iteration_counts_up_to_the_end) {
    HSQUIRRELVM v = vm();
    std::vector<std::string> seen;
    // Null asks for the first index.
    sq_pushnull(v);
    // Four rounds are enough for 0, 1, 2 and null; the limit of five keeps the loop finite if the
    // end never comes.
    for (int i = 0; i < 5; i++) {
        generic_get_next(v, 3);
        if (sq_gettype(v, -1) == OT_NULL) {
            seen.push_back("null");
            break;
        }
        SQInteger n;
        sq_getinteger(v, -1, &n);
        seen.push_back(std::to_string(n));
        // Takes the previous index out from under the new one, so that the next call finds the
        // index just given as its argument.
        sq_remove(v, -2);
    }
    sq_settop(v, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "null"}));
}

TEST_F(export_test, the_type_log_names_every_signature_at_debug_level_two_in_the_log_folder) {
    // started elsewhere: the log still goes beside the other logs in the user folder
    const char* saved_user_dir = env_t::user_dir;
    // env_t::user_dir keeps only a pointer into this string, so the string has to live until the
    // old pointer is put back.
    const std::string user_dir = dir.string() + "/";
    env_t::user_dir = user_dir.c_str();
    const std::filesystem::path cwd = std::filesystem::current_path();
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::current_path(elsewhere);
    // The level is raised before the second VM registers its functions, because registration
    // writes the type log.
    env_t::verbose_debug = 2;
    {
        script_vm_t other(dir.string().c_str(), nullptr);
        ASSERT_EQ(other.call_script(JOR_TEST_DATA_DIR "/script/script_base.nut"), nullptr);
        register_export_function(other.get_vm(), false);
    }
    env_t::verbose_debug = saved_verbose;
    std::filesystem::current_path(cwd);
    env_t::user_dir = saved_user_dir;
    // The working directory must stay free of the log; only the user folder gets it.
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "squirrel_types_ai.awk"));
    std::ifstream in(dir / "squirrel_types_ai.awk");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // first line.
    EXPECT_EQ(text.rfind("# file used to generate doxygen documentation of squirrel API\n", 0), 0u);
    EXPECT_NE(text.find("\texport_types[\"dir::backward\"] = \"dir(dir)\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\texport_types[\"gui::add_message_at\"] = \"void(player_x, string, coord)\"\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    // every signature once: depot_x inherits the building methods instead of listing them again
    std::set<std::string> lines;
    std::istringstream rows(text);
    // insert reports false for a line already in the set, so a repeated signature fails with its
    // own text.
    for (std::string line; std::getline(rows, line);) EXPECT_TRUE(lines.insert(line).second) << line;
    EXPECT_EQ(lines.count("\texport_types[\"building_x::get_passenger_level\"] = \"integer()\""), 1u);
    EXPECT_EQ(text.find("depot_x::get_passenger_level"), std::string::npos);
    EXPECT_NE(text.find("\texport_types[\"depot_x::start_convoy\"]"), std::string::npos);
}

} // namespace
