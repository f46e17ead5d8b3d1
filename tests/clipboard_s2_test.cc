/*
 * Checks copying and pasting through the SDL clipboard: each case fills the clipboard, pastes into
 * a local buffer, then compares the returned byte count and the resulting text.
 */
#include "clipboard_s2.h"

#include <cstring>
#include <string>

#include "platform_fixture.h"

namespace {

using ClipboardTest = platform_test_t;

TEST_F(ClipboardTest, PasteInsertsInFrontAndNeverSplitsACharacter) {
    struct {
        const char* what;
        const char* clip;
        size_t max_length;
        // Bytes: a text longer than max_length gets at most max_length - 1, less any split
        // character; limit 5 leaves 4, cut back to 3.
        size_t inserted;
    } cases[] = {
        {"fits exactly", "0123456789", 10, 10},
        {"too long", "0123456789", 5, 4},
        // "a" then three 2-byte characters; byte 4 is the first half of the third.
        {"cut before a split character", "a\xc3\xa4\xc3\xb6\xc3\xbc", 5, 3},
        {"cut after a whole character", "a\xc3\xa4\xc3\xb6\xc3\xbc", 6, 5},
    };
    for (const auto& c : cases) {
        dr_copy(c.clip, strlen(c.clip));
        // The limit leaves out text already there: the first case ends with 13 bytes at limit 10.
        char target[64] = "xyz";
        EXPECT_EQ(dr_paste(target, c.max_length), c.inserted) << c.what;
        EXPECT_EQ(std::string(target), std::string(c.clip, c.inserted) + "xyz") << c.what;
    }
}

TEST_F(ClipboardTest, CopyTakesAtMostLengthBytes) {
    dr_copy("hello world", 5);
    char target[32] = "";
    EXPECT_EQ(dr_paste(target, 31), 5u);
    EXPECT_STREQ(target, "hello");

    dr_copy("ab", 100); // the text's end limits too
    // Pasting keeps existing text, so without this the result would be "abhello".
    target[0] = 0;
    EXPECT_EQ(dr_paste(target, 31), 2u);
    EXPECT_STREQ(target, "ab");
}

TEST_F(ClipboardTest, EmptyClipboardInsertsNothing) {
    SDL_SetClipboardText("");
    char target[8] = "keep";
    EXPECT_EQ(dr_paste(target, 7), 0u);
    EXPECT_STREQ(target, "keep");
}

} // namespace
