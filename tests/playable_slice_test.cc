// The first bus line played from the screen with SDL's dummy video driver: the test pushes the
// mouse events and the window's close into SDL's queue as the window system would.
#include "playable_slice_kit.h"

namespace {

class playable_slice_test : public playable_slice_t {
protected:
    playable_slice_test() : playable_slice_t("playable_slice_") {}

    void start_platform() override {
        const int flags[2] = {0, 0};
        ASSERT_EQ(dr_os_init(flags), 1);
    }
    static void push(SDL_Event& e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        // A marker left by an earlier poll would hide the event until the next pass.
        SDL_FlushEvent(SDL_POLLSENTINEL);
    }
    void motion(scr_coord at, bool left_held) override {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.x = at.x;
        e.motion.y = at.y;
        e.motion.state = left_held ? SDL_BUTTON_LMASK : 0;
        push(e);
    }
    void button(scr_coord at, bool down) override {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
        push(e);
    }
    void close_window() override {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_QUIT;
        push(e);
    }
};

TEST_F(playable_slice_test, a_bus_line_played_with_mouse_events_earns_and_comes_back_after_a_restart) {
    play();
}

TEST_F(playable_slice_test, a_town_bus_line_of_the_default_world_carries_and_earns_in_three_months) {
    play_town_line();
}

} // namespace
