// The test kit's own fakes where a fault would hide faults of the toolkit's tests.
#include "gui_test_kit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "clipboard_s2.h"

namespace {

TEST(gui_kit_clipboard, the_platform_copies_into_and_pastes_from_the_fake_which_empties_on_leaving) {
    {
        gui_kit::fake_clipboard_t clip("pasted ");
        char target[32] = "text";
        EXPECT_EQ(dr_paste(target, sizeof(target) - strlen(target)), 7u);
        EXPECT_STREQ(target, "pasted text");
        dr_copy("copied here", 6);
        EXPECT_EQ(clip.text(), "copied");
        clip.set("");
        EXPECT_EQ(dr_paste(target, sizeof(target) - strlen(target)), 0u);
        EXPECT_STREQ(target, "pasted text");
        clip.set("left over");
    }
    // The next test starts with an empty clipboard.
    gui_kit::fake_clipboard_t clip;
    EXPECT_EQ(clip.text(), "");
}

} // namespace
