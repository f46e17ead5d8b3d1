/*
 * Writes small files to the temp directory and reads them back through read_line: a line whose
 * first character is '#' is skipped, other text comes back piece by piece, and null marks the end.
 * Tests call open_with before reading; it writes the exact bytes and leaves file open for reading.
 * TearDown then closes and removes it, even after a failed assertion.
 */
#include "jorio.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

class read_line_test : public ::testing::Test {
protected:
    // Process id and test name keep tests that run in parallel from sharing a file.
    std::string path = ::testing::TempDir() + "jor_read_line_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    FILE* file = nullptr;

    void open_with(const std::string& content) {
        FILE* out = fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(content.data(), 1, content.size(), out);
        fclose(out);
        file = fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
    }
    void TearDown() override {
        if (file) fclose(file);
        remove(path.c_str());
    }
};

TEST_F(read_line_test, skips_comment_lines) {
    open_with("# header\n#another\nfirst\n  # not a comment\n#\nlast");
    char buffer[64];
    ASSERT_EQ(read_line(buffer, sizeof(buffer), file), buffer);
    EXPECT_STREQ(buffer, "first\n");
    ASSERT_NE(read_line(buffer, sizeof(buffer), file), nullptr);
    EXPECT_STREQ(buffer, "  # not a comment\n");
    ASSERT_NE(read_line(buffer, sizeof(buffer), file), nullptr);
    EXPECT_STREQ(buffer, "last");
    EXPECT_EQ(read_line(buffer, sizeof(buffer), file), nullptr);
}

TEST_F(read_line_test, long_lines_come_in_pieces_but_long_comments_are_skipped) {
    open_with("#" + std::string(40, 'c') + "\n" + std::string(12, 'd') + "\n# trailing comment");
    // Eight bytes hold seven characters and the terminator, so the twelve d's and their newline
    // arrive as 7 + 6, and the long comment must be skipped across several pieces.
    char buffer[8];
    std::string data;
    while (read_line(buffer, sizeof(buffer), file)) data += buffer;
    EXPECT_EQ(data, std::string(12, 'd') + "\n");
    // At the end the buffer holds the last line read: the final comment's first piece.
    EXPECT_STREQ(buffer, "# trail");
}

TEST_F(read_line_test, only_comments_give_null) {
    open_with("#a\n#b\n");
    char buffer[16];
    EXPECT_EQ(read_line(buffer, sizeof(buffer), file), nullptr);
    EXPECT_STREQ(buffer, "#b\n");
}

} // namespace
