/*
 * Pushes synthetic SDL events into the platform queue and checks the event_t values that come out
 * of the translation layer. Time is the fixture's now, which the tests advance by hand, so double
 * presses and button repeats are tested without waiting. A double or triple press is derived from
 * earlier clicks and held back for a later call, so the number and order of polls matter as much
 * as the events pushed. Later cases cover merged mouse motion, keys against text input, system
 * events and window scaling.
 */
#include "jorevent.h"

#include <vector>

#include "platform_fixture.h"

namespace {

class EventTest : public platform_test_t {
protected:
    // Polls until the platform queue is empty (one more poll), collecting the classes.
    std::vector<uint32> drain() {
        std::vector<uint32> classes;
        for (int guard = 0; guard < 100; guard++) {
            event_t ev = poll();
            if (ev.ev_class == EV_NONE &&
                SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
                ev = poll(); // a held-back double or triple press comes one poll later
                if (ev.ev_class == EV_NONE) break;
            }
            if (ev.ev_class != EV_NONE) classes.push_back(ev.ev_class);
        }
        return classes;
    }
    // Polls only the press; the release stays in the queue so that the caller takes it with its
    // own poll and can check what that poll returns.
    void click(Uint8 button, uint32 advance_ms) {
        push_button(true, button, 5, 5);
        (void)poll();
        now += advance_ms;
        push_button(false, button, 5, 5);
    }
};

// Presses fall at 0, 200 and 400 ms with each release 100 ms later, quick enough for all three
// clicks to count as one series.
TEST_F(EventTest, DoubleAndTriplePressAreReportedAfterTheRelease) {
    std::vector<uint32> seen;
    for (int i = 0; i < 3; i++) {
        push_button(true, SDL_BUTTON_LEFT, 5, 5);
        seen.push_back(poll().ev_class);
        now += 100;
        push_button(false, SDL_BUTTON_LEFT, 5, 5);
        seen.push_back(poll().ev_class);
        now += 100;
        // An extra poll on an empty queue fetches the held-back event. After the first click it
        // yields EV_NONE, after the second the double press and after the third the triple press.
        event_t meta = poll();
        if (meta.ev_class != EV_NONE) {
            seen.push_back(meta.ev_class);
            EXPECT_EQ(meta.ev_code, BUTTON_LEFT);
            EXPECT_EQ(last_meta_event_get_class(), meta.ev_class);
        }
    }
    const std::vector<uint32> expected = {EV_PRESS,        EV_RELEASE, EV_PRESS,   EV_RELEASE,
                                          EV_DOUBLE_PRESS, EV_PRESS,   EV_RELEASE, EV_TRIPLE_PRESS};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(last_meta_event_get_class(), EV_TRIPLE_PRESS);
    (void)poll();
    // The meta class lasts only until the next poll: one that finds nothing sets it back to 0.
    EXPECT_EQ(last_meta_event_get_class(), 0u);
}

TEST_F(EventTest, InterruptionsOrSlownessPreventADoublePress) {
    // pause_ms runs from the first release to the second press, because the clock stands still
    // during each click. The second click is always the left button, so the last case differs from
    // the first only in its opening button.
    struct {
        const char* what;
        uint32 pause_ms;
        bool move_between;
        Uint8 first_button;
        bool double_expected;
    } cases[] = {
        {"quick", 100, false, SDL_BUTTON_LEFT, true},
        {"move between", 100, true, SDL_BUTTON_LEFT, false},
        {"slow second press", 401, false, SDL_BUTTON_LEFT, false},
        {"right then left", 100, false, SDL_BUTTON_RIGHT, false},
    };
    for (const auto& c : cases) {
        // The clock does not jump between cases, so without the reset the clicks of one case could
        // count towards the series of the next.
        event_reset();
        push_button(true, c.first_button);
        (void)poll();
        push_button(false, c.first_button);
        (void)poll();
        if (c.move_between) {
            push_motion(7, 7);
            (void)poll();
        }
        now += c.pause_ms;
        push_button(true, SDL_BUTTON_LEFT);
        (void)poll();
        push_button(false, SDL_BUTTON_LEFT);
        (void)poll();
        // Compares two booleans: a case that expects no double press accepts any other class here,
        // not just EV_NONE.
        EXPECT_EQ(poll().ev_class == EV_DOUBLE_PRESS, c.double_expected) << c.what;
    }
}

TEST_F(EventTest, HeldLeftButtonRepeatsAfter400ThenEvery100Ms) {
    push_button(true, SDL_BUTTON_LEFT, 3, 4);
    EXPECT_EQ(poll().ev_class, EV_PRESS);
    // Exactly 400 ms after the press is still too early; the first repeat comes at 401 ms.
    now += 400;
    EXPECT_EQ(poll().ev_class, EV_NONE); // not yet: the delay must be exceeded
    now += 1;
    event_t ev = poll();
    EXPECT_EQ(ev.ev_class, EV_REPEAT);
    EXPECT_EQ(ev.ev_code, BUTTON_LEFT);
    // The shorter interval counts from the previous repeat and must be exceeded too: nothing at
    // 501 ms, a repeat at 502 ms.
    now += 100;
    EXPECT_EQ(poll().ev_class, EV_NONE);
    now += 1;
    EXPECT_EQ(poll().ev_class, EV_REPEAT);

    push_button(false, SDL_BUTTON_LEFT);
    EXPECT_EQ(poll().ev_class, EV_RELEASE);
    // A full second is well past both limits, so silence here shows that the release ended the
    // repeating.
    now += 1000;
    EXPECT_EQ(poll().ev_class, EV_NONE);
}

TEST_F(EventTest, OnlyTheLeftButtonRepeats) {
    // Pushed events do not change SDL's own button state, so the held set is what the
    // press itself adds: here the right button alone.
    push_button(true, SDL_BUTTON_RIGHT);
    event_t ev = poll();
    EXPECT_EQ(ev.button_state, (sint32)BUTTON_RIGHT);
    // Ten steps of 500 ms each exceed the 400 ms delay that would trigger a left button repeat.
    for (int i = 0; i < 10; i++) {
        now += 500;
        EXPECT_EQ(poll().ev_class, EV_NONE);
    }
}

// cx and cy hold the drag start, mx and my the current mouse position. Before any press the drag
// start reads -1, -1.
TEST_F(EventTest, DragStartFollowsPressesAndWheelAndMovesWithContent) {
    event_t ev = poll();
    EXPECT_EQ(ev.cx, -1);
    EXPECT_EQ(ev.cy, -1);

    push_button(true, SDL_BUTTON_RIGHT, 10, 20);
    ev = poll();
    EXPECT_EQ(ev.cx, 10);
    EXPECT_EQ(ev.cy, 20);

    // The button mask in the motion makes it a drag rather than a move; the drag start stays at
    // the press while the mouse position follows.
    push_motion(30, 40, SDL_BUTTON_RMASK);
    ev = poll();
    EXPECT_EQ(ev.ev_class, EV_DRAG);
    EXPECT_EQ(ev.ev_code, BUTTON_RIGHT);
    EXPECT_EQ(ev.mx, 30);
    EXPECT_EQ(ev.cx, 10);

    // Shifts the stored start from (10, 20) to (15, 15); the next drag event reports it,
    // independent of its own mouse position.
    change_drag_start(5, -5);
    push_motion(31, 41, SDL_BUTTON_RMASK);
    ev = poll();
    EXPECT_EQ(ev.cx, 15);
    EXPECT_EQ(ev.cy, 15);

    // The wheel keeps the last mouse position and moves the drag start there.
    push_wheel(-1);
    ev = poll();
    EXPECT_EQ(ev.ev_class, EV_PRESS);
    EXPECT_EQ(ev.ev_code, BUTTON_WHEEL_DOWN);
    EXPECT_EQ(ev.mx, 31);
    EXPECT_EQ(ev.my, 41);
    EXPECT_EQ(ev.cx, 31);
    EXPECT_EQ(ev.cy, 41);
    // The sign of the wheel step picks the button: negative gave down, positive gives up.
    push_wheel(2);
    EXPECT_EQ(poll().ev_code, BUTTON_WHEEL_UP);
}

TEST_F(EventTest, MotionBurstBecomesOneEvent) {
    // The last of the five motions is at (40, 4), and its position is the one reported. The
    // EV_NONE that follows proves the earlier four were consumed, not left for later polls.
    for (int i = 0; i < 5; i++) push_motion(i * 10, i);
    event_t ev = poll();
    EXPECT_EQ(ev.ev_class, EV_MOVE);
    EXPECT_EQ(ev.mx, 40);
    EXPECT_EQ(ev.my, 4);
    EXPECT_EQ(poll().ev_class, EV_NONE);

    // A button behind the motions is translated in their place.
    push_motion(1, 1);
    push_motion(2, 2);
    // No EV_MOVE is reported for the two motions: the same poll returns the press, with the
    // button's own position.
    push_button(true, SDL_BUTTON_MIDDLE, 3, 3);
    ev = poll();
    EXPECT_EQ(ev.ev_class, EV_PRESS);
    EXPECT_EQ(ev.ev_code, BUTTON_MIDDLE);
    EXPECT_EQ(ev.mx, 3);
}

TEST_F(EventTest, QueuedEventComesBeforeHeldBackAndPlatformEvents) {
    click(SDL_BUTTON_LEFT, 50);
    (void)poll();
    click(SDL_BUTTON_LEFT, 50);
    // The second release must be polled first, as this is what leaves the double press pending.
    // The key and the queued event are added afterwards, so the polls below show priority rather
    // than order of arrival.
    EXPECT_EQ(poll().ev_class, EV_RELEASE); // double press now held back
    push_key(SDLK_ESCAPE);

    event_t* queued = new event_t(EV_SYSTEM);
    queued->ev_code = SYSCODE_RELOAD_WINDOWS;
    queue_event(queued);

    event_t ev = poll();
    EXPECT_EQ(ev.ev_class, EV_SYSTEM);
    EXPECT_EQ(ev.ev_code, SYSCODE_RELOAD_WINDOWS);
    EXPECT_EQ(poll().ev_class, EV_DOUBLE_PRESS);
    ev = poll();
    EXPECT_EQ(ev.ev_class, EV_KEYBOARD);
    EXPECT_EQ(ev.ev_code, KEYCODE_ESCAPE);
}

// Two clicks at the same instant form a double press. Unlike the polling path, where
// last_meta_event_get_class() matches the delivered event, it still reads 0 after
// display_get_event() hands one out.
TEST_F(EventTest, BlockingCallKeepsTheHeldBackClass) {
    (void)poll();
    ASSERT_EQ(last_meta_event_get_class(), 0u);
    event_t ev;
    for (int i = 0; i < 2; i++) {
        push_button(true, SDL_BUTTON_LEFT);
        display_get_event(&ev);
        push_button(false, SDL_BUTTON_LEFT);
        display_get_event(&ev);
        EXPECT_EQ(ev.ev_class, EV_RELEASE);
    }
    // Gives the blocking call a platform event to find. The held-back double press still comes
    // first, and the key is delivered by the next call instead of being lost.
    push_key(SDLK_TAB);
    display_get_event(&ev);
    EXPECT_EQ(ev.ev_class, EV_DOUBLE_PRESS);
    EXPECT_EQ(last_meta_event_get_class(), 0u);
    display_get_event(&ev);
    EXPECT_EQ(ev.ev_code, KEYCODE_TAB);
}

TEST_F(EventTest, KeysAndModifiers) {
    // With ctrl, a letter gives its place in the alphabet: a is 1, c is 3. Code 0 marks keys that
    // carry no code of their own, such as a plain letter or keypad 8 under num lock, whose
    // character arrives as text. Num lock itself is not reported as a modifier.
    struct {
        const char* what;
        SDL_Keycode sym;
        Uint16 mod;
        uint32 code;
        uint32 mods;
    } cases[] = {
        {"ctrl c", SDLK_c, KMOD_LCTRL, 3, MOD_CTRL},
        {"shift ctrl a", SDLK_a, KMOD_RSHIFT | KMOD_LCTRL, 1, MOD_SHIFT | MOD_CTRL},
        {"plain letter comes as text", SDLK_a, KMOD_NONE, 0, 0},
        {"return", SDLK_RETURN, KMOD_NONE, KEYCODE_ENTER, 0},
        {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, KEYCODE_ENTER, 0},
        {"backspace", SDLK_BACKSPACE, KMOD_NONE, KEYCODE_BACKSPACE, 0},
        {"delete", SDLK_DELETE, KMOD_NONE, KEYCODE_DELETE, 0},
        {"pause", SDLK_PAUSE, KMOD_NONE, KEYCODE_PAUSE, 0},
        {"page up", SDLK_PAGEUP, KMOD_NONE, KEYCODE_PGUP, 0},
        {"page down", SDLK_PAGEDOWN, KMOD_NONE, KEYCODE_PGDN, 0},
        {"f1", SDLK_F1, KMOD_NONE, KEYCODE_F1, 0},
        {"f12", SDLK_F12, KMOD_NONE, KEYCODE_F12, 0},
        {"f13", SDLK_F13, KMOD_NONE, KEYCODE_F13, 0},
        {"f15", SDLK_F15, KMOD_NONE, KEYCODE_F15, 0},
        {"keypad 8 without num lock", SDLK_KP_8, KMOD_NONE, KEYCODE_UP, 0},
        {"keypad 3 without num lock", SDLK_KP_3, KMOD_NONE, KEYCODE_PGDN, 0},
        {"keypad decimal without num lock", SDLK_KP_PERIOD, KMOD_NONE, KEYCODE_DELETE, 0},
        {"keypad 8 with num lock", SDLK_KP_8, KMOD_NUM, 0, 0},
        {"keypad 5", SDLK_KP_5, KMOD_NONE, 0, 0},
        {"keypad 0", SDLK_KP_0, KMOD_NONE, 0, 0},
    };
    for (const auto& c : cases) {
        push_key(c.sym, c.mod);
        event_t ev = poll();
        EXPECT_EQ(ev.ev_class, EV_KEYBOARD) << c.what;
        EXPECT_EQ(ev.ev_code, c.code) << c.what;
        EXPECT_EQ(ev.ev_key_mod, c.mods) << c.what;
        EXPECT_EQ(event_get_last_control_shift(), c.mods) << c.what;
    }

    // A release is a key event with code 0 that keeps the modifiers.
    push_key(SDLK_c, KMOD_LCTRL);
    (void)poll();
    // The release is pushed with no modifiers, so the MOD_CTRL seen below can only be left over
    // from the press.
    push_key(SDLK_c, KMOD_NONE, false);
    event_t ev = poll();
    EXPECT_EQ(ev.ev_class, EV_KEYBOARD);
    EXPECT_EQ(ev.ev_code, 0u);
    EXPECT_EQ(ev.ev_key_mod, MOD_CTRL);
}

// A single character arrives as its code point: the bytes C3 A9 decode to 3 x 64 + 41 = 233.
TEST_F(EventTest, TextInputGivesOneEventPerComposedText) {
    push_text("\xc3\xa9"); // e with acute accent
    event_t ev = poll();
    EXPECT_EQ(ev.ev_class, EV_KEYBOARD);
    EXPECT_EQ(ev.ev_code, 233u);

    // Typing a digit on the keypad produces two events: the key with code 0, then the text with
    // the character. Only the second one carries the 8.
    push_key(SDLK_KP_8, KMOD_NUM);
    push_text("8");
    EXPECT_EQ(poll().ev_code, 0u);
    EXPECT_EQ(poll().ev_code, (uint32)'8');

    push_text("\xe6\x97\xa5\xe6\x9c\xac"); // two characters at once
    ev = poll();
    // Two characters do not fit into one key code, so the text comes as a string in ev_ptr. The
    // assertion stops the test before that pointer is read for any other class.
    ASSERT_EQ(ev.ev_class, EV_TEXT);
    EXPECT_STREQ((const char*)ev.ev_ptr, "\xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(poll().ev_class, EV_NONE);
}

TEST_F(EventTest, QuitAndResizeBecomeSystemEvents) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    push(e);
    event_t ev = poll();
    EXPECT_EQ(ev.ev_class, EV_SYSTEM);
    EXPECT_EQ(ev.ev_code, SYSCODE_QUIT);

    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1001;
    e.window.data2 = 600;
    push(e);
    ev = poll();
    EXPECT_EQ(ev.ev_class, EV_SYSTEM);
    EXPECT_EQ(ev.ev_code, SYSCODE_RESIZED);
    EXPECT_EQ(ev.size_x, 1008); // rounded up to a multiple of 8
    // 600 is already a multiple of 8, so this value passes unchanged.
    EXPECT_EQ(ev.size_y, 600);

    // Other window events change nothing.
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    EXPECT_EQ(poll().ev_class, EV_NONE);
}

// At 48/32 window pixels shrink by a third: 1001 becomes about 667 and rounds up to 672, 600
// becomes 400, and the press at (300, 150) lands on (200, 100). The child reports the result
// through its exit code, 0 when all four values match.
TEST_F(EventTest, DoubleScaleConvertsWindowPixelsToScreenPixels) {
    // In this style the child process starts the test binary afresh and runs this test up to the
    // exit statement, rather than continuing from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The scale is process state: check it in a child process.
    EXPECT_EXIT(
        {
            dr_auto_scale(false); // 48/32
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            e.window.data1 = 1001;
            e.window.data2 = 600;
            push(e);
            push_button(true, SDL_BUTTON_LEFT, 300, 150);
            event_t ev = poll();
            event_t press = poll();
            exit(ev.size_x == 672 && ev.size_y == 400 && press.mx == 200 && press.my == 100 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
