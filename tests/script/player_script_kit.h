// The map's script host for the company classes (players, lines, schedules): the demo set
// loaded once per suite, one-line evaluation, and tests/script/<name>.nut run against its .out
// (or <name>.scenario.out / <name>.company.out where the two VMs differ).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "utils/log_capture.h"
#include "world_script_kit.h"

class player_script_kit : public world_script_kit {
protected:
    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }

    // The text the expression gives, run on the main VM; "error: <text>" when it raises.
    std::string eval(const std::string& text) {
        run("function eval_now() { try { local v = (" + text +
            "); return v == null ? \"null\" : v.tostring() } catch (e) { return \"error: \" + e } }");
        plainstring r;
        EXPECT_EQ(host->call_function(script_vm_t::FORCEX, "eval_now", r), nullptr) << text;
        return r.c_str() ? r.c_str() : "";
    }

    static std::string read_text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::string();
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The .out file for name in this kind of VM.
    static std::string expected_output(const std::string& name, bool scenario) {
        const std::string dir = JOR_TEST_DATA_DIR "/../tests/script/";
        std::string expected = read_text(dir + name + (scenario ? ".scenario.out" : ".company.out"));
        return expected.empty() ? read_text(dir + name + ".out") : expected;
    }
};
