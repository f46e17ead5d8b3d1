// Golden frames of the options menu and the player list (a human company, the public service,
// a goods computer player and empty slots) on an off-screen frame with the fixed-metric font.
// Each frame is pinned by its pixel digest; JOR_KEEP_GOLDEN=prefix writes the PNGs to look at.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/ki_kontroll.h"
#include "theme_images_aside.h"
#include "gui/optionen.h"
#include "player/ai_goods.h"
#include "player/finance.h"
#include "player/jorplay.h"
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

uint64 golden(gui_frame_t* f, const std::string& name) {
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    f->draw(scr_coord(10, 10), f->get_windowsize());
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + name + ".png", W, H, px);
    return fnv1a(px);
}

class company_options_golden_test : public world_test_t {
protected:
    std::string font;
    // Without a theme pak, whatever skin ids an earlier test installed.
    theme_images_aside_t no_skins;
    void SetUp() override {
        world_test_t::SetUp();
        font = gui_kit::start_screen(W, H, "company golden");
        gui_theme_t::init_gui_defaults();
        make_map(8, 8);
        for (uint8 n : {0, 1}) world.set_player(n, new player_t(n));
        world.set_player(2, new ai_goods_t(2));
        world.get_player(0)->set_name("Nordbahn");
        world.get_player(1)->set_name("Public");
        world.get_player(2)->set_name("Freight");
        world.get_player(0)->get_finance()->set_account_balance(12345600);
        world.get_player(1)->get_finance()->set_account_balance(-50000);
        world.get_player(2)->get_finance()->set_account_balance(0);
        world.get_player(2)->set_locked(true);
        world.switch_active_player(0, true);
        for (uint8 s = 0; s < 16; s++) world.get_settings().set_player_type(s, 0);
    }
    void TearDown() override {
        gui_kit::stop_screen(font);
        world_test_t::TearDown();
    }
};

TEST_F(company_options_golden_test, options_menu) {
    optionen_gui_t menu;
    EXPECT_EQ(golden(&menu, "options_menu"), 0x537f4dded513e883ull);
}

TEST_F(company_options_golden_test, player_list) {
    ki_kontroll_t list;
    EXPECT_EQ(golden(&list, "player_list"), 0xabf126aa19ff05f3ull);
}

} // namespace
