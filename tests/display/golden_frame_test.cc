// Draws one generated image at every zoom step, with several player slots and night levels,
// and compares a hash of the frame buffer with values pinned after checking pixels by hand.
#include "descriptor/image.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/zoom.h"
#include "display_fixture.h"

namespace {

constexpr PIXVAL C = image_maker_t::CLEAR;

uint64 fnv1a(const std::vector<PIXVAL>& buffer) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : buffer) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// 24 x 24: a colour gradient, a diamond hole, a player-colour band, lights and translucency.
std::vector<PIXVAL> test_pixels() {
    std::vector<PIXVAL> px(24 * 24);
    for (int y = 0; y < 24; y++) {
        for (int x = 0; x < 24; x++) {
            PIXVAL v = PIXVAL((x + y) % 32 << 10 | (x * 31 / 23) << 5 | (y * 31 / 23));
            if (abs(x - 12) + abs(y - 12) < 4) v = C;
            if (y >= 4 && y < 7) v = PIXVAL(0x8000 + (x % 16));
            if (y == 18) v = PIXVAL(0x8010 + x % 15);
            if (x >= 20 && y >= 10) v = PIXVAL(0x8020 + ((x + y) % 40) * 31 + (y % 31));
            px[size_t(y * 24 + x)] = v;
        }
    }
    return px;
}

class golden_frame_test : public display_test {
protected:
    image_maker_t maker;
};

TEST_F(golden_frame_test, generated_image_at_every_step_slot_and_night_level) {
    display_set_base_raster_width(64);
    image_t* img = maker.make(24, 24, test_pixels(), -3, 2, true);
    display_set_player_color_scheme(1, 32, 120);
    display_set_player_color_scheme(7, 176, 8);

    // Plausibility by hand at the neutral step, day, slot 0: the first gradient pixel and a
    // player shade drawn at (30 - 3, 10 + 2).
    display_color_img(img->imageid, 30, 10, 0, 1, 0, 0);
    EXPECT_EQ(pixel(27, 12), get_system_color(0, 0, 0));
    EXPECT_EQ(pixel(28, 12), get_system_color(8, 8, 0));
    EXPECT_EQ(pixel(27, 16), specialcolormap_day_night[player_offsets[0][0] + 0]);
    EXPECT_EQ(pixel(28 + 8, 16), specialcolormap_day_night[player_offsets[0][1] + 1]);
    EXPECT_EQ(pixel(27 + 12, 12 + 12), 0); // the hole

    std::vector<uint64> hashes;
    for (int night : {0, 2, 4}) {
        display_day_night_shift(night);
        for (int z = 0; z < ZOOM_STEPS; z++) {
            set_zoom_factor(z);
            ASSERT_EQ(get_zoom_factor(), z);
            for (sint8 slot : {0, 1, 7}) {
                clear_screen(0x18E3);
                display_color_img(img->imageid, 30, 10, slot, 1, 1, 0);
                display_color_img(img->imageid, 90, 40, slot, 1, 1, 0); // clipped at the edges
                hashes.push_back(fnv1a(fake_platform_t::buffer));
                if (night == 0 && z == 6 && slot == 0) {
                    // Offset -3 at 1/2: x -1, the block of base columns 1-2 and rows 0-1 averaged.
                    EXPECT_EQ(pixel(29, 11), get_system_color(16, 8, 0));
                }
                if (night == 2 && z == ZOOM_NEUTRAL && slot == 0) {
                    EXPECT_EQ(pixel(28, 12), get_system_color(4, 4, 0)); // 8 x 0.75^2
                }
            }
        }
    }
    // All 90 frames differ (each step, slot and night level changes the picture).
    std::vector<uint64> sorted = hashes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(fnv1a(std::vector<PIXVAL>(reinterpret_cast<const PIXVAL*>(hashes.data()),
                                        reinterpret_cast<const PIXVAL*>(hashes.data() + hashes.size()))),
              0xfdfccf5433297a35ull);
}

} // namespace
