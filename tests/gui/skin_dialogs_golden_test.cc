// Golden frames of the demo set's skins where the dialogs show them: the colour dialog's picture in
// the company's two colours, the language chooser's flags and the sixteen connected-direction
// arrows. Each frame is pinned by its pixel digest; JOR_KEEP_GOLDEN=prefix writes the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "gui/components/gui_image.h"
#include "gui/farbengui.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/sprachengui.h"
#include "gui_test_kit.h"
#include "player/jorplay.h"
#include "utils/log_capture.h"
#include "../demo_pakset.h"
#include "world_fixture.h"

namespace {

constexpr int W = 640, H = 480;

uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

uint64 frame_digest(const std::string& name) {
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + name + ".png", W, H, px);
    return fnv1a(px);
}

// The first picture in root and where it lies, counted from root's origin.
const gui_image_t* find_image(const gui_container_t& root, scr_coord& at) {
    for (const gui_component_t* k : root.get_components()) {
        if (const auto* image = dynamic_cast<const gui_image_t*>(k)) {
            at = k->get_pos();
            return image;
        }
        if (const auto* sub = dynamic_cast<const gui_container_t*>(k)) {
            if (const gui_image_t* image = find_image(*sub, at)) {
                at = at + k->get_pos();
                return image;
            }
        }
    }
    return nullptr;
}

// The digest of the pixels of a dialog's picture only, drawn at origin: the texts around it
// follow the language and font of whatever ran before.
uint64 picture_digest(const gui_frame_t& dialog, scr_coord origin, const std::string& name) {
    scr_coord at;
    const gui_image_t* image = find_image(dialog, at);
    EXPECT_NE(image, nullptr) << name;
    if (!image) return 0;
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + name + ".png", W, H, px);
    const int x0 = origin.x + at.x, y0 = origin.y + gui_theme_t::gui_titlebar_height + at.y;
    const scr_size size = image->get_size();
    std::vector<PIXVAL> crop;
    for (int y = y0; y < y0 + size.h && y < H; y++)
        for (int x = x0; x < x0 + size.w && x < W; x++) crop.push_back(px[(size_t)y * W + x]);
    EXPECT_GT(crop.size(), 100u) << name;
    return fnv1a(crop);
}

void clear_frame() {
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
}

class skin_dialogs_golden_test : public world_test_t {
protected:
    static std::string font;
    static sint16 saved_raster, saved_tile_raster;
    static void SetUpTestSuite() {
        // Loading the set sets the tile size from its paks; the tests after ours get theirs back.
        saved_raster = display_get_base_raster_width();
        saved_tile_raster = current_tile_raster_width;
        font = gui_kit::start_screen(W, H, "skins golden");
        log_capture_t log(4);
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() {
        ground_desc_t::world = nullptr;
        gui_kit::stop_screen(font);
        demo_pakset::unload();
        display_set_base_raster_width(saved_raster);
        current_tile_raster_width = saved_tile_raster;
    }
    void SetUp() override {
        world_test_t::SetUp();
        gui_theme_t::init_gui_defaults();
        make_map(8, 8);
    }
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        display_set_clip_wh(0, 0, W, H, 0);
        world_test_t::TearDown();
    }
};

std::string skin_dialogs_golden_test::font;
sint16 skin_dialogs_golden_test::saved_raster = 0;
sint16 skin_dialogs_golden_test::saved_tile_raster = 0;

TEST_F(skin_dialogs_golden_test, colour_dialog_shows_its_picture_in_the_company_colours) {
    ASSERT_NE(skinverwaltung_t::color_options, nullptr);
    ASSERT_GT(skinverwaltung_t::color_options->get_count(), 0u);
    player_t* p = new player_t(0);
    world.set_player(0, p);
    p->set_player_color(3 * 8, 11 * 8);
    farbengui_t dialog(p);
    clear_frame();
    dialog.draw(scr_coord(10, 10), dialog.get_windowsize());
    // Pinned after looking at the dump.
    EXPECT_EQ(picture_digest(dialog, scr_coord(10, 10), "colour_dialog"), 7417000078198446544ull);
}

TEST_F(skin_dialogs_golden_test, language_chooser_shows_the_flags) {
    ASSERT_NE(skinverwaltung_t::flaggensymbol, nullptr);
    ASSERT_GT(skinverwaltung_t::flaggensymbol->get_count(), 0u);
    sprachengui_t chooser;
    clear_frame();
    chooser.draw(scr_coord(10, 10), chooser.get_windowsize());
    EXPECT_EQ(picture_digest(chooser, scr_coord(10, 10), "language_chooser"), 17172486810028129414ull);
}

TEST_F(skin_dialogs_golden_test, one_arrow_image_for_each_set_of_connected_directions) {
    ASSERT_NE(skinverwaltung_t::ribi_arrow, nullptr);
    ASSERT_EQ(skinverwaltung_t::ribi_arrow->get_count(), 16u);
    clear_frame();
    // Four rows of four tiles: image n at column n % 4, row n / 4.
    const sint16 raster = display_set_base_raster_width(64);
    for (int n = 0; n < 16; n++) {
        display_fillbox_wh_clip_rgb(n % 4 * 80 + 8, n / 4 * 80 + 40, 64, 32, color_idx_to_rgb(211), true);
        display_color_img(skinverwaltung_t::ribi_arrow->get_image_id(n), (scr_coord_val)(n % 4 * 80 + 8),
                          (scr_coord_val)(n / 4 * 80 + 8), 0, false, true, 0);
    }
    display_set_base_raster_width(raster);
    EXPECT_EQ(frame_digest("ribi_arrows"), 855290316315028351ull);
}

} // namespace
