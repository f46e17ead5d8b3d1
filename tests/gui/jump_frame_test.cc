// The jump dialog: its prefilled text, the texts that move the view and those that do not.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "display/viewport.h"
#include "gui/gui_test_kit.h"
#include "gui/jorwin.h"
#include "gui/jump_frame.h"
#include "jorevent.h"

namespace {

// Submits texts to the jump dialog on a map of 30 by 20 tiles and checks where the view ends up,
// starting from 7,9. The texts arrive by the button's action, by keys sent straight to the input,
// and by keys through the window manager; the parser is also tested alone, without a map. The base
// SetUp runs first because the drawing and the viewport need its world.
class jump_frame_test : public convoy_world {
protected:
    std::string font;
    void SetUp() override {
        convoy_world::SetUp();
        font = gui_kit::start_screen(64, 64, "jump");
        draw(std::vector<std::string>(20, std::string(30, '.')));
        world->get_viewport()->change_world_position(koord(7, 9));
    }
    void TearDown() override {
        convoy_world::TearDown();
        gui_kit::stop_screen(font);
    }
    koord view() const { return world->get_viewport()->get_world_position(); }
};

TEST_F(jump_frame_test, PrefilledWithTheViewCentreAndJumpsOnlyOntoTheMap) {
    jump_frame_t frame;
    EXPECT_STREQ(frame.get_input().get_text(), "7,9");
    frame.action_triggered(&frame.get_button(), value_t());
    EXPECT_EQ(view(), koord(7, 9));

    // A missing or unreadable number counts as 0, so "10" gives 10,0 and "x5,5" gives 0,0. Cut to
    // 16 bits, 65539 would be 3 and -65535 would be 1, both on the map, so these rows catch a
    // parser that wraps instead of refusing.
    const struct {
        const char* text;
        koord to;
    } cases[] = {
        {"10,20", koord(7, 9)}, // 20 lies past the last row
        {"10,12", koord(10, 12)},  {"10", koord(10, 0)},     {"x5,5", koord(0, 0)}, {" 3, 4", koord(3, 4)},
        {"-1,5", koord(7, 9)},     {"29,19", koord(29, 19)}, {"30,1", koord(7, 9)}, {"65539,1", koord(7, 9)},
        {"1,-65535", koord(7, 9)}, {"", koord(0, 0)},
    };
    for (const auto& c : cases) {
        // A refused text leaves the view alone, so without this reset it would still show the
        // target of the case before.
        world->get_viewport()->change_world_position(koord(7, 9));
        strcpy(frame.get_input().get_text(), c.text);
        frame.action_triggered(&frame.get_button(), value_t());
        EXPECT_EQ(view(), c.to) << c.text;
    }
}

TEST_F(jump_frame_test, ReturnInTheInputJumps) {
    jump_frame_t frame;
    // Typing replaces the selected prefilled text.
    for (uint32 code : {(uint32)'4', (uint32)',', (uint32)'5', KEYCODE_ENTER}) {
        event_t ev(EV_KEYBOARD);
        ev.ev_code = code;
        frame.get_input().infowin_event(&ev);
    }
    // The frame is in no window here, so Enter can only have reached it through its input.
    EXPECT_EQ(view(), koord(4, 5));
}

TEST(jump_text, SixteenBitNumbersOnly) {
    // A refused text may still have set the first coordinate: "1,99999999999999999999" fails with
    // x already 1. Callers must go by the result, not by the position. Reading stops at the first
    // character that does not fit, so the blank in "5 ,6" hides the comma and y stays 0.
    const struct {
        const char* text;
        bool ok;
        koord pos;
    } cases[] = {
        {"32767,-32768", true, koord(32767, -32768)},
        {"32768,0", false, koord(0, 0)},
        {"1,99999999999999999999", false, koord(1, 0)},
        {"12abc", true, koord(12, 0)},
        {"+5,+6", true, koord(5, 6)},
        {"5 ,6", true, koord(5, 0)},
    };
    for (const auto& c : cases) {
        koord k;
        EXPECT_EQ(jump_frame_t::parse_position(c.text, k), c.ok) << c.text;
        EXPECT_EQ(k, c.pos) << c.text;
    }
}

} // namespace

namespace {

TEST_F(jump_frame_test, ReturnThroughTheWindowManagerJumps) {
    jump_frame_t* frame = new jump_frame_t();
    // From here on the window manager owns the frame, and destroy_all_win at the end deletes it.
    create_win(0, 0, frame, w_info, magic_jump);
    const struct {
        const char* typed;
        // Column 99 is past the last one, 29, so the view has to stay at 7,9.
        koord to;
    } cases[] = {{"4,5", koord(4, 5)}, {"99,5", koord(7, 9)}};
    for (const auto& c : cases) {
        world->get_viewport()->change_world_position(koord(7, 9));
        gui_kit::script_t keys;
        // Home and shifted End select the prefilled text for the typing to replace.
        keys.key(KEYCODE_HOME).key(KEYCODE_END, MOD_SHIFT);
        for (const char* p = c.typed; *p; p++) keys.key((uint32)*p);
        keys.key(KEYCODE_ENTER).run();
        EXPECT_EQ(view(), c.to) << c.typed;
    }
    destroy_all_win(true);
}

} // namespace
