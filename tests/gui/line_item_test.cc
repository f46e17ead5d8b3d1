// The line row of lists and combo boxes: name order by leading numbers, the statistics orders,
// renaming through the rename tool, and a deleted line's row.
#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "gui/line_item.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jortool_rename.h"
#include "tool_recorder.h"

namespace {
// Tests the rows that show a line in a list: their order, their renaming and what is left of them
// once the line is gone. Lines are created with the owner's line management, and rows are built
// around their handles, for a comparison just for the length of the call. The order depends on a
// static sort mode, so TearDown sets it back to names for later tests, and it removes the lines
// before the base class takes down the world.
class line_item_test : public convoy_world {
protected:
    void SetUp() override {
        convoy_world::SetUp();
        draw({"..."});
    }
    void TearDown() override {
        line_scrollitem_t::sort_mode = line_scrollitem_t::SORT_BY_NAME;
        // The list shrinks with each deletion, so the first entry is taken until none is left; a
        // running index would skip lines.
        while (owner->jorlinemgmt.get_line_count())
            owner->jorlinemgmt.delete_line(owner->jorlinemgmt.get_line_list()[0]);
        convoy_world::TearDown();
    }
    linehandle_t line(const char* name) {
        linehandle_t l = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
        l->set_name(name);
        return l;
    }
    bool before(linehandle_t a, linehandle_t b) {
        line_scrollitem_t ia(a), ib(b);
        return line_scrollitem_t::compare(&ia, &ib);
    }
};
} // namespace

TEST_F(line_item_test, names_sort_by_their_leading_number_then_bytes) {
    // Both directions are checked because sorting needs a strict order: equal names must give
    // false twice. By bytes alone "(10) East" would come before "(9) North", as "1" is below "9";
    // the numbers 9 and 10 turn that round. "Zed" has no number, counts as 0 and so precedes "(1)
    // Alpha".
    struct case_t {
        const char *a, *b;
        bool a_first, b_first;
    } cases[] = {
        {"(9) North", "(10) East", true, false},
        {"(7x", "7x", true, false},            // equal numbers: strcmp puts "(" first
        {"(a) line", "(1) line", true, false}, // "(a" counts 0
        {"Zed", "(1) Alpha", true, false},
        {"Alpha", "Beta", true, false},
        {"99999999999999999999 a", "1 a", false, true}, // no overflow into a negative number
        {"Same", "Same", false, false},
    };
    for (const case_t& c : cases) {
        linehandle_t a = line(c.a), b = line(c.b);
        EXPECT_EQ(before(a, b), c.a_first) << c.a << " / " << c.b;
        EXPECT_EQ(before(b, a), c.b_first) << c.b << " / " << c.a;
    }
}

TEST_F(line_item_test, statistics_orders_use_last_month) {
    linehandle_t a = line("a"), b = line("b");
    a->book(500, LINE_PROFIT);
    b->book(100, LINE_PROFIT);
    a->book(100, LINE_DISTANCE);
    a->book(4, LINE_CONVOIS);
    b->book(30, LINE_DISTANCE); // no convoys count as one
    // Moves the figures booked so far into last month, which the orders read.
    a->new_month();
    b->new_month();
    a->book(-9000, LINE_PROFIT); // this month does not count
    line_scrollitem_t::sort_mode = line_scrollitem_t::SORT_BY_PROFIT;
    // Lower profit comes first: 100 for b against 500 for a. If the -9000 of the running month
    // counted, a would lead.
    EXPECT_TRUE(before(b, a));
    EXPECT_FALSE(before(a, b));
    line_scrollitem_t::sort_mode = line_scrollitem_t::SORT_BY_DISTANCE;
    // The distance is taken per convoy, 25 against 30; the plain totals of 100 and 30 would give
    // the opposite order.
    EXPECT_TRUE(before(a, b)); // 100 / 4 < 30 / 1
    line_scrollitem_t::sort_mode = line_scrollitem_t::SORT_BY_ID;
    EXPECT_FALSE(before(a, b));
    EXPECT_FALSE(before(b, a));
}

TEST_F(line_item_test, editing_renames_by_tool_only_for_a_new_name) {
    linehandle_t l = line("(1) Old");
    line_scrollitem_t item(l);
    EXPECT_STREQ(item.get_text(), "(1) Old");
    EXPECT_EQ(item.get_color(), l->get_state_color());
    // Catches the tool calls made from here on; until pass_on is set they are recorded but not
    // carried out.
    tool_recorder_t rec;
    item.set_text("");
    item.set_text(nullptr);
    item.set_text("(1) Old");
    EXPECT_TRUE(rec.calls.empty());
    item.set_text("Harbour, express");
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, tool_rename_t::ID);
    // The name's own comma goes into the parameter as it is, so only the first comma separates the
    // line's id from the name.
    EXPECT_EQ(rec.calls[0].param, "l" + std::to_string(l.get_id()) + ",Harbour, express");
    EXPECT_EQ(rec.calls[0].player_nr, owner->get_player_nr());
    EXPECT_STREQ(l->get_name(), "(1) Old"); // the tool renames, not the row

    rec.pass_on = true;
    item.set_text("New");
    EXPECT_STREQ(l->get_name(), "New");
}

TEST_F(line_item_test, a_deleted_lines_row_is_invalid) {
    linehandle_t l = line("x");
    line_scrollitem_t item(l);
    EXPECT_TRUE(item.is_valid());
    // The row keeps a handle, not a pointer, so it can notice the deletion and return an empty
    // text instead of reading a dead line.
    owner->jorlinemgmt.delete_line(l);
    EXPECT_FALSE(item.is_valid());
    EXPECT_STREQ(item.get_text(), "");
}
