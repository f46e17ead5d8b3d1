// The maker of tests/start_savegame.h: run on its own (disabled in every normal run) with the
// target path in JOR_START_SAVEGAME, it makes the start-up world from the demo set and saves it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "display/main_view.h"
#include "jorcity.h"
#include "jorworld.h"

TEST(start_savegame, DISABLED_make) {
    const char* path = getenv("JOR_START_SAVEGAME");
    ASSERT_NE(path, nullptr);
    // The program names its pak set by this folder in every savegame.
    env_t::objfilename = "pak/";
    ASSERT_TRUE(demo_pakset::load());
    obj_reader_t::finish_loading();
    std::string error;
    ASSERT_TRUE(stadt_t::cityrules_reload(demo_pakset::folder(), error)) << error;
    karte_t world;
    main_view_t view(&world);
    world.set_view(&view);
    world.init_default_world();
    world.step_month(5);
    ASSERT_TRUE(world.save(path, loadsave_t::binary, env_t::savegame_version_str, true));
}
