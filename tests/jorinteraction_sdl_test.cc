// The input routing fed by SDL itself (dummy video driver, events pushed as a window system
// would deliver them): one pass of check_events drains them all in order.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "display/zoom.h"
#include "gui/jorwin.h"
#include "jorinteraction.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "platform_fixture.h"
#include "player/jorplay.h"

namespace {

// Counts its calls and keeps the last tile, so a test can tell one delivery from two; returning
// nullptr reports no error.
class counting_tool_t : public tool_t {
public:
    const char* work(player_t*, koord3d pos) override {
        where = pos;
        works++;
        return nullptr;
    }
    koord3d where = koord3d::invalid;
    int works = 0;
};

class interaction_sdl_test : public platform_test_t {
protected:
    static constexpr int W = 640, H = 480;
    std::string saved_font;
    karte_t* world = nullptr;
    std::unique_ptr<interaction_t> dispatcher;
    counting_tool_t tool, bound;
    // Initialised when the fixture is constructed, so it holds the setting from before SetUp
    // changes it.
    const bool saved_reload = env_t::reload_and_save_on_quit;

    void SetUp() override {
        platform_test_t::SetUp();
        saved_font = env_t::fontname;
        env_t::fontname = JOR_BUILD_DIR "/font/prop.fnt";
        jorgraph_init(W, H, 0);
        ASSERT_TRUE(is_display_init());
        // Opening the display can queue events of its own; pumping and flushing them leaves the
        // queue to what the test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        set_zoom_factor(ZOOM_NEUTRAL);
        display_set_base_raster_width(64);
        world = new karte_t();
        world->init_tiles(64, 64);
        for (sint16 y = 0; y < 64; y++)
            for (sint16 x = 0; x < 64; x++)
                world->access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        world->get_viewport()->metrics_updated();
        world->get_viewport()->change_world_position(koord(30, 30), 0, 0);
        world->init_new_player(0, player_t::HUMAN);
        world->switch_active_player(0, true);
        world->set_tool(&tool, world->get_player(0));
        win_set_world(world);
        bound.command_key = 'r';
        // The list keeps a pointer to a member of this fixture, so TearDown has to clear it before
        // the fixture goes.
        tool_t::char_to_tool.append(&bound);
        dispatcher = std::make_unique<interaction_t>();
        env_t::quit_jorvalund = false;
        // With this setting on, a quit writes an autosave; the close event in the test must leave
        // no file behind.
        env_t::reload_and_save_on_quit = false;
    }
    void TearDown() override {
        dispatcher.reset();
        tool_t::char_to_tool.clear();
        // The window code has to let go of the world before it is deleted.
        win_set_world(nullptr);
        delete world;
        destroy_all_win(true);
        env_t::quit_jorvalund = false;
        env_t::reload_and_save_on_quit = saved_reload;
        set_zoom_factor(ZOOM_NEUTRAL);
        display_set_base_raster_width(16);
        current_tile_raster_width = 16;
        jorgraph_exit();
        env_t::fontname = saved_font;
        platform_test_t::TearDown();
    }
    // The ground of a flat tile fills the lower half of its square image, so its centre lies three
    // quarters down: for S = 64 that is (32, 48) from the image's corner.
    scr_coord middle_of(koord k) const {
        const sint16 S = world->get_viewport()->get_cached_img_size();
        const scr_coord sc = world->get_viewport()->get_screen_coord(koord3d(k, 0));
        return scr_coord((scr_coord_val)(sc.x + S / 2), (scr_coord_val)(sc.y + S * 3 / 4));
    }
};

// The order of the pushes matters: the click comes before the "r" that selects the other tool, so
// it must still reach `tool`. The letter travels as text input, the arrow as a key press.
TEST_F(interaction_sdl_test, a_click_a_key_an_arrow_and_the_close_arrive_through_sdl) {
    const scr_coord at = middle_of(koord(31, 30));
    push_motion(at.x, at.y);
    push_button(true, SDL_BUTTON_LEFT, at.x, at.y);
    push_button(false, SDL_BUTTON_LEFT, at.x, at.y);
    push_text("r");
    push_key(SDLK_UP);
    dispatcher->check_events();
    EXPECT_EQ(world->get_zeiger()->get_pos(), koord3d(31, 30, 0));
    EXPECT_EQ(tool.works, 1);
    EXPECT_EQ(tool.where, koord3d(31, 30, 0));
    EXPECT_EQ(world->get_tool(0), &bound);
    // The arrow moves the view from (30, 30) by (-1, -1).
    EXPECT_EQ(world->get_viewport()->get_world_position(), koord(29, 29));
    EXPECT_FALSE(env_t::quit_jorvalund);

    // The window's close ends the pass at once; what follows waits for the next one.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    push(quit);
    // Stays queued behind the close. Had the same pass handled it, the view would stand at (28,
    // 28) below.
    push_key(SDLK_UP);
    dispatcher->check_events();
    EXPECT_TRUE(env_t::quit_jorvalund);
    EXPECT_EQ(world->get_viewport()->get_world_position(), koord(29, 29));
    world->set_tool(&tool, world->get_player(0));
}

} // namespace
