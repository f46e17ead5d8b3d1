// Page up and page down arrive with key codes of their own, apart from the typed '<' and '>'.
#include <gtest/gtest.h>

#include "jorevent.h"
#include "platform_fixture.h"

namespace {

class page_keys_test : public platform_test_t {};

TEST_F(page_keys_test, page_keys_differ_from_the_typed_angle_brackets) {
    push_key(SDLK_PAGEUP);
    const event_t up = poll();
    push_key(SDLK_PAGEDOWN);
    const event_t down = poll();
    push_text(">");
    const event_t greater = poll();
    push_text("<");
    const event_t less = poll();
    EXPECT_EQ(up.ev_code, KEYCODE_PGUP);
    EXPECT_EQ(down.ev_code, KEYCODE_PGDN);
    EXPECT_EQ(greater.ev_code, (uint32)'>');
    EXPECT_EQ(less.ev_code, (uint32)'<');
    EXPECT_NE(up.ev_code, greater.ev_code);
    EXPECT_NE(down.ev_code, less.ev_code);
}

} // namespace
