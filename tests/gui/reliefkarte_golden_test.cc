// Golden images of the minimap drawn by the renderer: a generated 128 x 128 world with towns in
// the plain mode with their names, square and isometric. JOR_KEEP_GOLDEN=prefix dumps prefix-<name>.png.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "gui/gui_test_kit.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jorworld.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

namespace {

uint64_t fnv1a(const std::vector<PIXVAL>& px) {
    uint64_t h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xff)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

constexpr int W = 260, H = 260;

class minimap_golden_test : public world_test_t {
protected:
    reliefkarte_t* map = reliefkarte_t::get_karte();
    const reliefkarte_t::MAP_MODES saved_mode = reliefkarte_t::mode;
    uint8 saved_river_types = env_t::river_types;
    // The program settings generation reads, at fixed values, whatever an earlier test left.
    const sint32 saved_road_length = env_t::intercity_road_length;
    const uint8 saved_threads = env_t::num_threads;
    const uint32 saved_ground_objects = env_t::ground_object_probability;
    const uint32 saved_moving_objects = env_t::moving_object_probability;
    std::string font;

    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }
    void SetUp() override {
        world_test_t::SetUp();
        env_t::river_types = 0;
        env_t::intercity_road_length = 200;
        env_t::num_threads = 4;
        env_t::ground_object_probability = 10;
        env_t::moving_object_probability = 1000;
        stadt_t::cityrules_reset();
        font = gui_kit::start_screen(W, H, "minimap golden");
        settings_t s;
        s.set_default_climates();
        s.set_size_x(128);
        s.set_size_y(128);
        s.set_map_number(21);
        s.set_city_count(3);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        // Names of their own: generated ones come from the loaded language's list, which other
        // tests in the process change.
        int n = 0;
        for (stadt_t* c : world.get_cities())
            c->set_name(n++ == 0 ? "Amberby" : n == 2 ? "Brook" : "Cairnholm");
        // The minimap is one for the process: start from its plain state whatever ran before.
        map->set_city(nullptr);
        map->show_network_load_factor = false;
        map->player_showed_on_map = -1;
        map->transport_type_showed_on_map = 0;
        map->set_current_cnv(convoihandle_t());
    }
    void TearDown() override {
        map->set_isometric(false);
        map->set_xy_offset_size(scr_coord(0, 0), scr_size(0, 0));
        reliefkarte_t::set_mode(saved_mode);
        reliefkarte_t::last_mode = saved_mode;
        map->init();
        gui_kit::stop_screen(font);
        env_t::river_types = saved_river_types;
        env_t::intercity_road_length = saved_road_length;
        env_t::num_threads = saved_threads;
        env_t::ground_object_probability = saved_ground_objects;
        env_t::moving_object_probability = saved_moving_objects;
        world_test_t::TearDown();
    }
    // The whole map in the plain mode with town names drawn on a cleared frame; the frame's pixels.
    std::vector<PIXVAL> frame(bool isometric, const char* name) {
        map->set_isometric(isometric);
        reliefkarte_t::set_mode(reliefkarte_t::MAP_MODES(reliefkarte_t::PLAIN | reliefkarte_t::MAP_TOWN));
        map->init();
        map->set_xy_offset_size(scr_coord(0, 0), map->get_max_size());
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        map->draw(scr_coord(2, 2));
        std::vector<PIXVAL> px = gui_kit::frame_pixels();
        if (const char* keep = getenv("JOR_KEEP_GOLDEN")) {
            std::string path = keep;
            path += "-";
            path += name;
            path += ".png";
            gui_kit::write_png(path, W, H, px);
        }
        return px;
    }
};

// Pinned after looking at the dumps: land in its heights, water at the corners, the three
// towns' names, and the view frame (a diamond on the square map, a box on the isometric one).
TEST_F(minimap_golden_test, PlainWorldWithTowns) {
    ASSERT_EQ(world.get_city_count(), 3u);
    const struct {
        const char* name;
        bool isometric;
        uint64_t digest;
    } cases[] = {
        {"square", false, 7115586998869328122ull},
        {"isometric", true, 12110259848026787652ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PIXVAL> px = frame(c.isometric, c.name);
        EXPECT_EQ(fnv1a(px), c.digest);
    }
}

} // namespace
