// The script tests' world over the demo set: the set loads once for a suite and is unloaded
// after it, since loading it costs more than a test.
#pragma once

#include <gtest/gtest.h>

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
};
