/*
 * Follows ticker messages from cleaning and queueing to scrolling out at the left. The queue is
 * shared by the whole process, so the fixture empties it before and after each test. Drawing and
 * updating alternate as one frame.
 */
#include "jorticker.h"

#include <gtest/gtest.h>

#include "display/display_fixture.h"
#include "display/text.h"

namespace {

class ticker_test : public display_test {
protected:
    void SetUp() override {
        display_test::SetUp();
        ticker::clear_messages();
    }
    void TearDown() override {
        ticker::clear_messages();
        display_test::TearDown();
    }
};

TEST_F(ticker_test, TextsAreCleanedOfBreaksAndRuns) {
    ticker::add_msg("Zwei\nWorte", koord::invalid, 0);
    // Leading blanks vanish, and a mixed run of blanks and breaks becomes one space.
    ticker::add_msg("  A   B\n\n C", koord::invalid, 0);
    ASSERT_EQ(ticker::get_count(), 2u);
    EXPECT_STREQ(ticker::get_node(0).msg, "Zwei Worte");
    EXPECT_STREQ(ticker::get_node(1).msg, "A B C");
    // A text repeating the start of the newest one is dropped, as is a fifth.
    ticker::add_msg("A B", koord::invalid, 0);
    EXPECT_EQ(ticker::get_count(), 2u);
    ticker::add_msg("drei", koord::invalid, 0);
    ticker::add_msg("vier", koord::invalid, 0);
    ticker::add_msg("fuenf", koord::invalid, 0);
    // Two texts were queued, so "drei" and "vier" fill the four places and "fuenf" is dropped.
    EXPECT_EQ(ticker::get_count(), 4u);
}

TEST_F(ticker_test, TextsQueueBehindEachOtherAndScrollOut) {
    ticker::add_msg("AAAA", koord(3, 4), 0);
    ticker::add_msg("BA", koord(5, 6), 0);
    const ticker::node& first = ticker::get_node(0);
    const ticker::node& second = ticker::get_node(1);
    EXPECT_EQ(first.xpos, WIDTH);
    EXPECT_GT(first.w, 0);
    // A text starts 18 pixels behind the end of the one before it.
    EXPECT_EQ(second.xpos, first.xpos + first.w + 18);
    // Not yet on screen: no position to jump to.
    EXPECT_EQ(ticker::get_welt_pos(), koord::invalid);
    ticker::draw();
    ticker::update();
    EXPECT_EQ(first.xpos, WIDTH - 2);
    EXPECT_EQ(ticker::get_welt_pos(), koord(3, 4));
    int frames = 0;
    // The frame limit keeps a ticker that never empties from hanging the test.
    while (!ticker::empty() && frames < 1000) {
        ticker::draw();
        ticker::update();
        frames++;
    }
    EXPECT_TRUE(ticker::empty());
    // The position of the last text shown remains after the queue is empty.
    EXPECT_EQ(ticker::get_welt_pos(), koord(5, 6));
    // The last text gone, the next draw releases the band.
    EXPECT_TRUE(ticker::get_redraw_all());
    ticker::draw();
    EXPECT_FALSE(ticker::get_redraw_all());
    EXPECT_GE(ticker::get_next_pos(), WIDTH);
}

} // namespace
