// Golden frames of the demo set's skins where the dialogs show them: the colour dialog's picture in
// the company's two colours, the language chooser's flags and the sixteen connected-direction
// arrows. Each frame is pinned by its pixel digest; JOR_KEEP_GOLDEN=prefix writes the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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
#include "demo_screen.h"
#include "gui_test_kit.h"
#include "player/jorplay.h"
#include "world_fixture.h"

namespace {

constexpr int W = 640, H = 480;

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
    return gui_kit::pixel_digest(crop);
}

class skin_dialogs_golden_test : public world_test_t {
protected:
    static void SetUpTestSuite() { demo_screen::open(W, H, "skins golden"); }
    static void TearDownTestSuite() { demo_screen::close(); }
    void SetUp() override {
        world_test_t::SetUp();
        gui_theme_t::init_gui_defaults();
        make_map(8, 8);
    }
    void TearDown() override {
        demo_screen::end_test();
        world_test_t::TearDown();
    }
};

TEST_F(skin_dialogs_golden_test, colour_dialog_shows_its_picture_in_the_company_colours) {
    ASSERT_NE(skinverwaltung_t::color_options, nullptr);
    ASSERT_GT(skinverwaltung_t::color_options->get_count(), 0u);
    player_t* p = new player_t(0);
    world.set_player(0, p);
    p->set_player_color(3 * 8, 11 * 8);
    farbengui_t dialog(p);
    demo_screen::clear();
    dialog.draw(scr_coord(10, 10), dialog.get_windowsize());
    // Pinned after looking at the dump.
    EXPECT_EQ(picture_digest(dialog, scr_coord(10, 10), "colour_dialog"), 7417000078198446544ull);
}

TEST_F(skin_dialogs_golden_test, language_chooser_shows_the_flags) {
    ASSERT_NE(skinverwaltung_t::flaggensymbol, nullptr);
    ASSERT_GT(skinverwaltung_t::flaggensymbol->get_count(), 0u);
    sprachengui_t chooser;
    demo_screen::clear();
    chooser.draw(scr_coord(10, 10), chooser.get_windowsize());
    EXPECT_EQ(picture_digest(chooser, scr_coord(10, 10), "language_chooser"), 17172486810028129414ull);
}

TEST_F(skin_dialogs_golden_test, one_arrow_image_for_each_set_of_connected_directions) {
    ASSERT_NE(skinverwaltung_t::ribi_arrow, nullptr);
    ASSERT_EQ(skinverwaltung_t::ribi_arrow->get_count(), 16u);
    demo_screen::clear();
    // Four rows of four tiles: image n at column n % 4, row n / 4.
    const sint16 raster = display_set_base_raster_width(64);
    for (int n = 0; n < 16; n++) {
        display_fillbox_wh_clip_rgb(n % 4 * 80 + 8, n / 4 * 80 + 40, 64, 32, color_idx_to_rgb(211), true);
        display_color_img(skinverwaltung_t::ribi_arrow->get_image_id(n), (scr_coord_val)(n % 4 * 80 + 8),
                          (scr_coord_val)(n / 4 * 80 + 8), 0, false, true, 0);
    }
    display_set_base_raster_width(raster);
    EXPECT_EQ(gui_kit::golden_frame_digest("ribi_arrows", W, H), 855290316315028351ull);
}

} // namespace
