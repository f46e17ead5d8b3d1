// Test helper: SDL video (dummy driver) with a replaceable clock, a clean event layer and
// helpers that push raw SDL events the way a window system would deliver them.
#pragma once

#include <SDL2/SDL.h>
#include <cstring>
#include <gtest/gtest.h>

#include "jorevent.h"
#include "jorsys_s2.h"

class platform_test_t : public ::testing::Test {
protected:
    static inline uint32 now = 0;
    static uint32 fake_time() { return now; }

    void SetUp() override {
        const int flags[2] = {0, 0};
        ASSERT_EQ(dr_os_init(flags), 1);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        now = 100000;
        dr_set_time_source(fake_time);
        event_reset();
    }
    void TearDown() override {
        dr_set_time_source(nullptr);
        event_reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Pushes an event and drops the marker that a previous poll left in the queue, so that the
    // next poll sees the event at once.
    static void push(SDL_Event& e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        SDL_FlushEvent(SDL_POLLSENTINEL);
    }
    static void push_button(bool down, Uint8 button, int x = 0, int y = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void push_motion(int x, int y, Uint32 state = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        push(e);
    }
    static void push_key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool down = true) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }
    static void push_text(const char* text) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        push(e);
    }
    static void push_wheel(int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        push(e);
    }
    static event_t poll() {
        event_t ev;
        display_poll_event(&ev);
        return ev;
    }
};
