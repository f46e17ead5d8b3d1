/*
 * Checks that a plainstring holds its own copy of a text, keeps null as null, compares by content
 * and can be assigned from its own buffer.
 */
#include "utils/plainstring.h"

#include <gtest/gtest.h>

namespace {

TEST(plainstring, copies_are_deep_and_null_stays_null) {
    plainstring empty;
    EXPECT_EQ(empty.c_str(), nullptr);
    EXPECT_TRUE(empty == nullptr);
    plainstring null_text((const char*)nullptr);
    EXPECT_EQ(null_text.c_str(), nullptr);

    char source[] = "depot";
    plainstring a(source);
    // The addresses must differ, and the change of source below must not show in a.
    EXPECT_NE(a.c_str(), source);
    source[0] = 'X';
    EXPECT_STREQ(a.c_str(), "depot");

    plainstring b(a);
    EXPECT_NE(b.c_str(), a.c_str());
    EXPECT_TRUE(a == b);
    b = "halt";
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(b == "halt");
    EXPECT_FALSE(b == nullptr);
    EXPECT_TRUE(empty != "halt");
    a = plainstring();
    EXPECT_EQ(static_cast<const char*>(a), nullptr);
}

TEST(plainstring, assigning_its_own_text_is_safe) {
    plainstring s("signal");
    const plainstring& self = s;
    s = self;
    EXPECT_STREQ(s.c_str(), "signal");
    s = s.c_str(); // the copy is made before the old text is freed
    EXPECT_STREQ(s.c_str(), "signal");
    // The new text starts inside the old buffer, so it must be copied before that buffer is freed.
    s = s.c_str() + 3;
    EXPECT_STREQ(s.c_str(), "nal");
    // The conversion gives the held buffer itself, not a copy, so writing through it changes s.
    char* raw = s;
    raw[0] = 'N';
    EXPECT_TRUE(s == "Nal");
}

} // namespace
