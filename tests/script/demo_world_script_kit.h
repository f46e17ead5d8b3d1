// The script tests' world over the demo set: the set loads once for a suite and is unloaded
// after it, since loading it costs more than a test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "utils/log_capture.h"
#include "world_script_kit.h"

class demo_world_script_kit : public world_script_kit {
protected:
    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }

    // The whole file, or "" when it cannot be read.
    static std::string read_text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
