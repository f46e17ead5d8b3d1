// A script host in a temporary folder (its log and script files live there and go with it),
// on an off-screen frame so that error windows can open. Restores the debug level.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "../gui/gui_test_kit.h"
#include "boden/boden.h"
#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "jorworld.h"
#include "script/api/api_control.h"
#include "script/script.h"

// The running test's name as one folder name: a parameterised test's "name/0" would make a
// subfolder that removing the test's folder leaves behind.
inline std::string test_folder_name() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

class script_host_kit : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string font;
    std::unique_ptr<script_vm_t> host;
    uint8 saved_verbose = env_t::verbose_debug;

    void SetUp() override {
        font = gui_kit::start_screen(640, 480, "script");
        dir = std::filesystem::temp_directory_path() /
              ("jor_script_" + std::to_string(::getpid()) + "_" + test_folder_name());
        std::filesystem::create_directories(dir);
        host =
            std::make_unique<script_vm_t>(dir.string().c_str(), (dir / "script-ai-3.log").string().c_str());
        sq_pushroottable(vm());
        export_control(vm());
        sq_poptop(vm());
    }
    void TearDown() override {
        host.reset();
        destroy_all_win(true);
        gui_kit::stop_screen(font);
        std::filesystem::remove_all(dir);
        env_t::verbose_debug = saved_verbose;
    }

    HSQUIRRELVM vm() const { return host->get_vm(); }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Runs a text on the main VM and expects it to succeed.
    void run(const std::string& text) {
        write("run.nut", text);
        ASSERT_EQ(host->call_script((dir / "run.nut").string().c_str()), nullptr) << text;
    }
    // The integer root-table slot name, or -1.
    SQInteger global(const char* name) {
        sq_pushroottable(vm());
        sq_pushstring(vm(), name, -1);
        SQInteger r = -1;
        if (SQ_SUCCEEDED(sq_get(vm(), -2))) {
            sq_getinteger(vm(), -1, &r);
            sq_poptop(vm());
        }
        sq_poptop(vm());
        return r;
    }
    std::string last_error(HSQUIRRELVM v) {
        sq_getlasterror(v);
        const SQChar* s = "";
        if (sq_gettype(v, -1) == OT_STRING) sq_getstring(v, -1, &s);
        std::string r = s;
        sq_poptop(v);
        return r;
    }

    // Script functions for the two callers below: eval_int gives an expression's value,
    // eval_text the error a statement raises ("" when none).
    static constexpr const char* eval_functions =
        "function eval_int(text) { return compilestring(\"return \" + text)() }\n"
        "function eval_text(text) { try { compilestring(text)(); return \"\" } catch (e) { return e } }\n";
    SQInteger eval_int(const char* text) {
        SQInteger r = -99;
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "eval_int", r, text), nullptr) << text;
        return r;
    }
    // What the script's eval_text gives for text.
    std::string eval_text(const char* text) {
        plainstring r;
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "eval_text", r, text), nullptr) << text;
        return r.c_str() ? r.c_str() : "";
    }
    // Gives every tile of world flat ground at height 0.
    static void lay_flat_ground(karte_t& world) {
        for (sint16 y = 0; y < world.get_size().y; y++)
            for (sint16 x = 0; x < world.get_size().x; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    }
};
