// Scrolled list: selection by cursor keys and clicks, what is reported, Shift and Ctrl marks,
// sorting, invalid items dropping out, the sizes kept from the last layout, and a list of one
// item.
#include "gui/components/gui_scrolled_list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../gui_test_kit.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace {

using list_t = gui_scrolled_list_t;

// A text row that may go invalid.
struct row_t : list_t::const_text_scrollitem_t {
    const bool* valid;
    row_t(const char* t, const bool* v) : const_text_scrollitem_t(t, 0xFFFF), valid(v) {}
    bool is_valid() const override { return *valid; }
};

struct reports_t : action_listener_t {
    std::vector<long> got;
    bool action_triggered(gui_action_creator_t*, value_t v) override {
        got.push_back(v.i);
        return true;
    }
};

event_t key(uint32 code, uint32 mod = 0) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    ev.ev_key_mod = mod;
    return ev;
}

class gui_scrolled_list_test : public ::testing::Test {
protected:
    std::string font;
    reports_t rec;
    bool valid[8] = {true, true, true, true, true, true, true, true};
    const char* names[8] = {"delta", "alpha", "echo", "bravo", "hotel", "charlie", "golf", "foxtrot"};
    void SetUp() override {
        font = gui_kit::start_screen(300, 300, "scrolled_list");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override { gui_kit::stop_screen(font); }
    void fill(list_t& l, int n) {
        for (int i = 0; i < n; i++) l.new_component<row_t>(names[i], &valid[i]);
        l.add_listener(&rec);
        l.set_size(scr_size(150, 60));
    }
    // A click (press and release) on item i, in the list's coordinates.
    bool click(list_t& l, int i, uint32 mod = 0) {
        gui_component_t* item = dynamic_cast<gui_component_t*>(l.get_element(i));
        const int x = item->get_pos().x + 2 - l.get_scroll_x();
        const int y = item->get_pos().y + 2 - l.get_scroll_y();
        event_t ev(EV_PRESS);
        ev.ev_code = BUTTON_LEFT;
        ev.mx = ev.cx = x;
        ev.my = ev.cy = y;
        ev.ev_key_mod = mod;
        ev.button_state = BUTTON_LEFT;
        l.infowin_event(&ev);
        ev.ev_class = EV_RELEASE;
        ev.button_state = 0;
        return l.infowin_event(&ev);
    }
    static std::vector<sint32> marks(const list_t& l) {
        std::vector<sint32> v;
        for (sint32 i : l.get_selections()) v.push_back(i);
        return v;
    }
};

TEST_F(gui_scrolled_list_test, cursor_keys_step_and_stop_at_the_ends) {
    list_t l(list_t::listskin);
    fill(l, 4);
    EXPECT_EQ(l.get_selection(), -1);
    l.set_selection(0);
    const event_t up = key(KEYCODE_UP), down = key(KEYCODE_DOWN);
    l.infowin_event(&up);
    EXPECT_EQ(l.get_selection(), 0);
    EXPECT_TRUE(rec.got.empty());
    for (int i = 0; i < 5; i++) l.infowin_event(&down);
    EXPECT_EQ(l.get_selection(), 3);
    EXPECT_EQ(rec.got, (std::vector<long>{1, 2, 3})); // nothing reported at the end
    l.infowin_event(&up);
    EXPECT_EQ(l.get_selection(), 2);
    EXPECT_EQ(marks(l), std::vector<sint32>{2});
    // The selection is scrolled into view.
    EXPECT_GT(l.get_scroll_y() + 60, dynamic_cast<gui_component_t*>(l.get_element(2))->get_pos().y);

    // set_selection out of range changes nothing.
    l.set_selection(-1);
    l.set_selection(4);
    EXPECT_EQ(l.get_selection(), 2);
}

TEST_F(gui_scrolled_list_test, clicks_select_and_a_second_click_reports_nothing) {
    list_t l(list_t::listskin);
    fill(l, 3);
    EXPECT_TRUE(click(l, 1));
    EXPECT_EQ(l.get_selection(), 1);
    click(l, 1);
    EXPECT_EQ(rec.got, std::vector<long>{1});
    // Ctrl without multiple selection still marks only the clicked item.
    click(l, 2, MOD_CTRL);
    EXPECT_EQ(marks(l), std::vector<sint32>{2});
}

TEST_F(gui_scrolled_list_test, marks_with_shift_and_ctrl) {
    list_t l(list_t::listskin);
    fill(l, 6);
    l.set_size(scr_size(150, 250)); // every row in view for the clicks
    l.enable_multiple_selection();
    l.set_selection(1);
    const event_t shift_down = key(KEYCODE_DOWN, MOD_SHIFT);
    l.infowin_event(&shift_down); // marks 2 (was unmarked)
    EXPECT_EQ(marks(l), (std::vector<sint32>{1, 2}));
    l.infowin_event(&shift_down);
    EXPECT_EQ(marks(l), (std::vector<sint32>{1, 2, 3}));
    click(l, 5, MOD_CTRL);
    EXPECT_EQ(marks(l), (std::vector<sint32>{1, 2, 3, 5}));
    click(l, 2, MOD_CTRL); // toggled off, the others stay
    EXPECT_EQ(marks(l), (std::vector<sint32>{1, 3, 5}));
    EXPECT_EQ(l.get_selection(), 2);
    // Shift-range from 2 back to 0: 0 was unmarked, so 0 and 1 become marked; 2 keeps its mark.
    click(l, 0, MOD_SHIFT);
    EXPECT_EQ(marks(l), (std::vector<sint32>{0, 1, 3, 5}));
    // A plain click marks only the clicked item.
    click(l, 4);
    EXPECT_EQ(marks(l), std::vector<sint32>{4});

    // Marks alone are no selection.
    list_t other(list_t::listskin);
    other.new_component<row_t>("x", &valid[0]);
    other.get_element(0)->selected = true;
    EXPECT_EQ(other.get_selection(), -1);
    EXPECT_EQ(other.get_selected_item(), nullptr);
}

TEST_F(gui_scrolled_list_test, sorting_keeps_the_selection_and_the_head) {
    list_t l(list_t::listskin, list_t::scrollitem_t::compare);
    fill(l, 8);
    l.set_selection(2); // "echo"
    l.sort(1);
    std::vector<std::string> order;
    for (int i = 0; i < l.get_count(); i++) order.push_back(l.get_element(i)->get_text());
    EXPECT_EQ(order, (std::vector<std::string>{"delta", "alpha", "bravo", "charlie", "echo", "foxtrot",
                                               "golf", "hotel"}));
    EXPECT_STREQ(l.get_selected_item()->get_text(), "echo");
    EXPECT_EQ(l.get_selection(), 4);
    l.sort(99); // out of range: nothing moves
    EXPECT_STREQ(l.get_element(0)->get_text(), "delta");
    l.sort(0);
    EXPECT_STREQ(l.get_element(0)->get_text(), "alpha");
}

TEST_F(gui_scrolled_list_test, invalid_items_drop_out_and_the_container_shrinks) {
    list_t l(list_t::listskin, list_t::scrollitem_t::compare);
    fill(l, 5);
    l.reset_container_size();
    const scr_coord_val full = l.get_component()->get_size().h;
    l.set_selection(3);
    valid[3] = false;
    valid[0] = false;
    l.draw(scr_coord(0, 0));
    EXPECT_EQ(l.get_count(), 3);
    EXPECT_LT(l.get_component()->get_size().h, full);
    EXPECT_EQ(l.get_selection(), -1); // the focused item went
    valid[1] = false;
    l.show_selection(0);
    EXPECT_EQ(l.get_count(), 2);
    EXPECT_EQ(l.get_selection(), -1);
    valid[2] = false;
    l.sort(0);
    EXPECT_EQ(l.get_count(), 1);
    EXPECT_STREQ(l.get_element(0)->get_text(), "hotel");
    EXPECT_EQ(l.get_element(1), nullptr);
    EXPECT_EQ(l.get_element(-1), nullptr);
}

TEST_F(gui_scrolled_list_test, replacing_keeps_chosen_items_deletes_the_rest_and_lays_out_like_adding) {
    // A row that reports its own deletion.
    struct counted_t : row_t {
        int* deleted;
        counted_t(const char* t, const bool* v, int* d) : row_t(t, v), deleted(d) {}
        ~counted_t() override { ++*deleted; }
    };
    int deleted = 0;
    list_t l(list_t::listskin, list_t::scrollitem_t::compare);
    for (int i = 0; i < 3; i++) l.new_component<counted_t>(names[i], &valid[i], &deleted);
    l.reset_container_size();
    l.set_selection(0);
    list_t::scrollitem_t* kept = l.get_element(2);
    vector_tpl<list_t::scrollitem_t*> next;
    next.append(new counted_t(names[3], &valid[3], &deleted));
    next.append(kept);
    l.replace_elements(next);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(l.get_count(), 2);
    EXPECT_EQ(l.get_element(1), kept);
    EXPECT_EQ(l.get_selection(), -1);
    EXPECT_TRUE(l.get_selections().empty());
    l.reset_container_size();

    // The same rows added one by one take the same places.
    list_t fresh(list_t::listskin, list_t::scrollitem_t::compare);
    fresh.new_component<row_t>(names[3], &valid[3]);
    fresh.new_component<row_t>(names[2], &valid[2]);
    fresh.reset_container_size();
    EXPECT_EQ(fresh.get_component()->get_size(), l.get_component()->get_size());
    for (int i = 0; i < 2; i++) {
        auto* a = dynamic_cast<gui_component_t*>(fresh.get_element(i));
        auto* b = dynamic_cast<gui_component_t*>(l.get_element(i));
        EXPECT_EQ(a->get_pos(), b->get_pos()) << i;
        EXPECT_EQ(a->get_size(), b->get_size()) << i;
    }
    l.clear_elements();
    EXPECT_EQ(deleted, 4);
}

// The rows' container answers the sizes of its last layout while its rows are the same; they
// equal what the table layout computes afresh, and a row added or the rows replaced since are
// measured anew.
TEST_F(gui_scrolled_list_test, the_laid_out_sizes_equal_a_fresh_measure_until_the_rows_change) {
    list_t l(list_t::listskin, list_t::scrollitem_t::compare);
    const auto* box = dynamic_cast<const gui_aligned_container_t*>(l.get_component());
    ASSERT_NE(box, nullptr);
    const auto expect_fresh = [box](const char* what) {
        EXPECT_EQ(box->get_min_size(), box->gui_aligned_container_t::get_min_size()) << what;
        EXPECT_EQ(box->get_max_size(), box->gui_aligned_container_t::get_max_size()) << what;
    };
    expect_fresh("empty");
    l.reset_container_size();
    expect_fresh("empty, laid out");
    fill(l, 4);
    dynamic_cast<gui_component_t*>(l.get_element(1))->set_visible(false);
    l.reset_container_size();
    expect_fresh("laid out with a hidden row");
    const scr_size laid = box->get_min_size();
    l.new_component<row_t>("a much longer name than the others", &valid[5]);
    expect_fresh("a row added since");
    EXPECT_GT(box->get_min_size().w, laid.w);
    EXPECT_GT(box->get_min_size().h, laid.h);
    l.reset_container_size();
    l.clear_elements();
    expect_fresh("emptied");
}

TEST_F(gui_scrolled_list_test, a_list_of_one_item_never_divides_by_zero) {
    list_t l(list_t::listskin, list_t::scrollitem_t::compare);
    fill(l, 1);
    const scr_size before = l.get_component()->get_size();
    l.sort(0); // one item: no resize
    EXPECT_EQ(l.get_component()->get_size(), before);
    l.set_selection(0);
    const event_t down = key(KEYCODE_DOWN), up = key(KEYCODE_UP), pgdn = key(KEYCODE_PGDN);
    for (const event_t* ev : {&down, &up, &pgdn}) l.infowin_event(ev);
    EXPECT_EQ(l.get_selection(), 0);
    for (scr_size s : {scr_size(0, 0), scr_size(1, 1), scr_size(150, 2), scr_size(150, 600)}) {
        l.set_size(s);
        l.draw(scr_coord(0, 0));
    }
    EXPECT_TRUE(rec.got.empty());
    // An empty list too.
    list_t empty(list_t::windowskin);
    empty.set_size(scr_size(0, 0));
    empty.draw(scr_coord(0, 0));
    empty.infowin_event(&down);
    EXPECT_EQ(empty.get_selection(), -1);
}

} // namespace
