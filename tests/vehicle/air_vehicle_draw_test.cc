// Drawing a flying aircraft: raised by its height above its shadow's place, and hidden by an
// underground view below its level.
#include <gtest/gtest.h>

#include "../display/display_fixture.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "descriptor/image.h"
#include "descriptor/vehicle_desc.h"
#include "vehicle/air_vehicle.h"

namespace {

class air_draw : public display_test {
protected:
    image_maker_t maker;
    vehicle_desc_t plane{air_wt, 240, vehicle_desc_t::diesel};
    sint8 saved_level = grund_t::underground_level;
    sint8 saved_step = env_t::pak_tile_height_step;
    sint16 saved_raster = 0;

    void SetUp() override {
        display_test::SetUp();
        env_t::pak_tile_height_step = 16;
        // The screen offsets below are for 16-pixel tiles; an earlier suite may leave another width.
        saved_raster = display_set_base_raster_width(16);
    }
    void TearDown() override {
        display_set_base_raster_width(saved_raster);
        grund_t::underground_level = saved_level;
        env_t::pak_tile_height_step = saved_step;
        display_test::TearDown();
    }
    int painted() {
        int n = 0;
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < fake_platform_t::row_length; x++) n += pixel(x, y) != 0;
        return n;
    }
    // The topmost painted row, -1 for none.
    int top_row() {
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < fake_platform_t::row_length; x++)
                if (pixel(x, y) != 0) return y;
        return -1;
    }
};

TEST_F(air_draw, a_flying_aircraft_is_drawn_raised_unless_the_underground_view_hides_it) {
    image_t* img = maker.make(4, 4, std::vector<PIXVAL>(16, 0x7C00));
    air_vehicle_t v(koord3d(3, 3, 1), &plane, nullptr, nullptr);
    v.set_flag(obj_t::not_on_map);
    v.image = img->imageid;
    v.steps = 0;

    // On the ground display_after draws nothing.
    clear_screen();
    v.display_after(20, 40, 0);
    EXPECT_EQ(painted(), 0);

    v.set_flight_state(air_vehicle_t::flying);
    v.flying_height = 2 * 16;
    v.target_height = 16 + 2 * 16;
    clear_screen();
    v.display_after(20, 40, 0);
    const int raised = top_row();
    ASSERT_GE(raised, 0);
    v.flying_height = 0;
    v.target_height = 16;
    clear_screen();
    v.display_after(20, 40, 0);
    const int level = top_row();
    ASSERT_GE(level, 0);
    EXPECT_LT(raised, level) << "higher up on the screen";

    // Its level is flying_height / h + height - 1 = 3.
    v.flying_height = 3 * 16;
    v.target_height = 16 + 3 * 16;
    for (sint8 underground : {(sint8)1, (sint8)3}) {
        grund_t::underground_level = underground;
        clear_screen();
        v.display_after(20, 40, 0);
        EXPECT_EQ(painted() > 0, underground >= 3) << (int)underground;
    }
}

} // namespace
