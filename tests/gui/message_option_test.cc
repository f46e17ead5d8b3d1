// The message options: which buttons the default masks press, and every click writing all
// four masks of the world's messages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "gui/gui_test_kit.h"
#include "gui/message_option.h"
#include "jormesg.h"

namespace {

// Checks the message options dialog against the four masks of the world's messages. SetUp sets
// known masks before a dialog is built, since the buttons take their first state from them; clicks
// are then passed to action_triggered and the masks read back. The buttons are numbered 4 * type +
// column, with the columns accept, ticker, automatic, window. The mask functions use another
// order, with window before automatic and ignore last.
class message_option_test : public convoy_world {
protected:
    std::string font;
    void SetUp() override {
        convoy_world::SetUp();
        font = gui_kit::start_screen(320, 240, "message options");
        draw(std::vector<std::string>(4, std::string(4, '.')));
        world->get_message()->set_message_flags(0x17f, 0x108, 0x80, 0);
    }
    void TearDown() override {
        convoy_world::TearDown();
        gui_kit::stop_screen(font);
    }
    void masks(sint32& ticker, sint32& window, sint32& automatic, sint32& ignore) const {
        world->get_message()->get_message_flags(&ticker, &window, &automatic, &ignore);
    }
};

TEST_F(message_option_test, DefaultMasksPressTheirColumns) {
    message_option_t dialog;
    using m = message_t;
    for (int i = 0; i < m::MAX_MESSAGE_TYPE; i++) {
        SCOPED_TRACE(i);
        // This column is the inverse of its mask: a clear ignore bit means a pressed button.
        EXPECT_TRUE(dialog.get_button(4 * i).pressed) << "every type accepted";
        // The ticker mask 0x17f has bits 0 to 6 and 8, so types 7, 9 and 10 are not pressed.
        EXPECT_EQ(dialog.get_button(4 * i + 1).pressed,
                  i != m::full && i != m::traffic_jams && i != m::scenario);
        EXPECT_EQ(dialog.get_button(4 * i + 2).pressed, i == m::full);
        EXPECT_EQ(dialog.get_button(4 * i + 3).pressed, i == m::problems || i == m::warnings);
    }
    // Every row's buttons share one line; the columns keep their places.
    EXPECT_EQ(dialog.get_button(4).get_pos().y, dialog.get_button(7).get_pos().y);
    EXPECT_LT(dialog.get_button(0).get_pos().y, dialog.get_button(4).get_pos().y);
    EXPECT_EQ(dialog.get_button(2).get_pos().x - dialog.get_button(1).get_pos().x, 20);
}

TEST_F(message_option_test, EachClickWritesAllFourMasks) {
    message_option_t dialog;
    const struct {
        int button;
        sint32 ticker, window, automatic, ignore;
    } cases[] = {
        {4 * message_t::city, 0x17f, 0x108, 0x80, 1 << message_t::city},
        {4 * message_t::chat + 1, 0x15f, 0x108, 0x80, 1 << message_t::city},
        {4 * message_t::general + 3, 0x15f, 0x109, 0x80, 1 << message_t::city},
        {4 * message_t::full + 2, 0x15f, 0x109, 0, 1 << message_t::city},
        {4 * message_t::city, 0x15f, 0x109, 0, 0},
    };
    // One dialog serves all the cases, so a row's masks include the clicks before it and the rows
    // cannot be reordered. The chat click takes 0x20 from 0x17f, leaving 0x15f in the later rows,
    // and the second city click clears the ignore bit the first one set.
    for (const auto& c : cases) {
        const bool was = dialog.get_button(c.button).pressed;
        dialog.action_triggered(&dialog.get_button(c.button), value_t());
        EXPECT_NE(dialog.get_button(c.button).pressed, was);
        sint32 t, w, a, i;
        masks(t, w, a, i);
        EXPECT_EQ(t, c.ticker) << c.button;
        EXPECT_EQ(w, c.window) << c.button;
        EXPECT_EQ(a, c.automatic) << c.button;
        EXPECT_EQ(i, c.ignore) << c.button;
    }
}

TEST_F(message_option_test, AnIgnoredTypeLeavesNoMessage) {
    message_option_t dialog;
    dialog.action_triggered(&dialog.get_button(4 * message_t::city), value_t());
    const uint32 before = world->get_message()->get_count();
    world->get_message()->add_message("gone", koord::invalid, message_t::city, 0, IMG_EMPTY);
    EXPECT_EQ(world->get_message()->get_count(), before);
    // A type that is not ignored is the counter-check: without it, a list that took no messages at
    // all would pass too.
    world->get_message()->add_message("kept", koord::invalid, message_t::ai, 0, IMG_EMPTY);
    EXPECT_EQ(world->get_message()->get_count(), before + 1);
}

} // namespace
