// Strips drawn by several threads at once (each with its own clip context) after a zoom change
// must give the same frame and dirty tiles as one thread drawing everything.
#include <thread>

#include "dataobj/environment.h"
#include "descriptor/image.h"
#include "display/blend.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/zoom.h"
#include "display_fixture.h"

namespace {

// Each test draws the same images twice, in four strips and then in one, and compares the buffers.
// A strip's number doubles as its clip slot, so no two threads share a clip rectangle.
class threaded_drawing_test : public display_test {
protected:
    image_maker_t maker;
    std::vector<image_id> ids;

    void SetUp() override {
        display_test::SetUp();
        display_set_base_raster_width(64);
        for (int i = 0; i < 24; i++) {
            std::vector<PIXVAL> px(size_t(16 * 12));
            for (size_t k = 0; k < px.size(); k++) {
                px[k] = (k + size_t(i)) % 7 == 0 ? image_maker_t::CLEAR
                                                 : PIXVAL((k * 37 + size_t(i) * 101) & 0x7FFF);
            }
            // Every third image also carries a value the 15-bit mask above cannot produce. For
            // image 9 it replaces a clear pixel, as (5 + 9) % 7 is 0.
            if (i % 3 == 0) px[5] = 0x8004;
            ids.push_back(maker.make(16, 12, px, -(i % 5), i % 4)->imageid);
        }
    }

    // Goes through all images in the same order whatever the strip, and the clip cuts away the
    // rest. Blending uses the pixels beneath, so another order could change the result where
    // images overlap.
    void draw_strip(int strip, int strips) {
        // The row length has to divide evenly by the strip count; otherwise the rounded width
        // leaves columns at the right that one strip would cover and four would not.
        const int w = display_get_row_length() / strips;
        display_set_clip_wh(scr_coord_val(strip * w), 0, scr_coord_val(w), HEIGHT, sint8(strip), false);
        clear_all_poly_clip(sint8(strip));
        for (size_t i = 0; i < ids.size(); i++) {
            const scr_coord_val x = scr_coord_val((i * 13) % 110), y = scr_coord_val((i * 7) % 45);
            display_img_aux(ids[i], x, y, 0, 1, 1, sint8(strip));
            display_color_img(ids[i], scr_coord_val(x + 3), y, sint8(i % 4), 1, 1, sint8(strip));
            display_rezoomed_img_blend(ids[i], x, scr_coord_val(y + 2), 0, TRANSPARENT50, 1, 1, sint8(strip));
        }
    }

    // The base-size routines at a zoomed tile width map every pixel through the colour map of
    // the drawing slot: each thread draws several slots, by day and with the night tint.
    void draw_strip_base(int strip, int strips) {
        const int w = display_get_row_length() / strips;
        display_set_clip_wh(scr_coord_val(strip * w), 0, scr_coord_val(w), HEIGHT, sint8(strip), false);
        clear_all_poly_clip(sint8(strip));
        for (int pass = 0; pass < 4; pass++) {
            for (size_t i = 0; i < ids.size(); i++) {
                const scr_coord_val x = scr_coord_val((i * 13) % 110), y = scr_coord_val((i * 7) % 45);
                // Over the four passes image 0 takes slots 0 to 3 and image 1 slots 1 to 4, so
                // threads at different points of the loop can need different colour maps at the
                // same time.
                const sint8 slot = sint8((i + size_t(pass)) % 5);
                display_base_img(ids[i], x, y, slot, int(i % 2), 1, sint8(strip));
                display_base_img_blend(ids[i], scr_coord_val(x + 2), y, slot, TRANSPARENT50, int(i % 2), 1,
                                       sint8(strip));
            }
        }
    }

    std::vector<PIXVAL> base_frame(int threads) {
        display_day_night_shift(2);
        current_tile_raster_width = 32;
        clear_screen();
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; t++)
            pool.emplace_back([this, t, threads] { draw_strip_base(t, threads); });
        // The calling thread takes strip 0 itself, so base_frame(1) starts no extra thread and
        // serves as the reference.
        draw_strip_base(0, threads);
        for (std::thread& t : pool) t.join();
        return fake_platform_t::buffer;
    }

    std::vector<PIXVAL> frame(int threads) {
        env_t::num_threads = uint8(threads);
        set_zoom_factor(ZOOM_NEUTRAL);
        // Passing through the neutral step makes 6 a real change on the second call too, so both
        // frames begin with images flagged for rezooming.
        set_zoom_factor(6);
        clear_screen();
        display_flush_buffer();
        display_flush_buffer();
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; t++) pool.emplace_back([this, t, threads] { draw_strip(t, threads); });
        draw_strip(0, threads);
        for (std::thread& t : pool) t.join();
        return fake_platform_t::buffer;
    }
};

TEST_F(threaded_drawing_test, strips_in_threads_match_one_thread) {
    const std::vector<PIXVAL> four = frame(4);
    std::vector<bool> dirty4;
    for (int ty = 0; ty < 4; ty++) {
        for (int tx = 0; tx < 7; tx++) dirty4.push_back(display_is_tile_dirty(tx, ty));
    }
    // This call flushes and redraws, so the dirty tiles of the four-strip frame have to be read
    // before it.
    const std::vector<PIXVAL> one = frame(1);
    std::vector<bool> dirty1;
    for (int ty = 0; ty < 4; ty++) {
        for (int tx = 0; tx < 7; tx++) dirty1.push_back(display_is_tile_dirty(tx, ty));
    }
    EXPECT_EQ(four, one);
    EXPECT_EQ(dirty4, dirty1);
    env_t::num_threads = 4;
}

TEST_F(threaded_drawing_test, zoomed_base_routines_in_threads_match_one_thread) {
    display_set_player_color_scheme(1, 40, 64);
    display_set_player_color_scheme(2, 80, 96);
    const std::vector<PIXVAL> four = base_frame(4);
    const std::vector<PIXVAL> one = base_frame(1);
    EXPECT_EQ(four, one);
    // EXPECT_EQ does not end the test, so these calls replace the schemes set above even when the
    // frames differ.
    display_set_player_color_scheme(1, 8, 32);
    display_set_player_color_scheme(2, 16, 40);
}

} // namespace
