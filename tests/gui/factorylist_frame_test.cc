// The factory list: its orders as a table of cases (missing slots as -1, the name tie-break
// reversed with the direction), the row text with its dashes, the boost symbols and every
// factory removed between two drawings.
#include <gtest/gtest.h>
#include <string>

#include "../fab_kit.h"
#include "gui/factorylist_frame.h"
#include "gui/factorylist_stats.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"

namespace {

class factorylist_test : public fab_test {
protected:
    std::string font;
    void SetUp() override {
        fab_test::SetUp();
        font = gui_kit::start_screen(480, 360, "factorylist");
        gui_theme_t::init_gui_defaults();
        factorylist_stats_t::sort_mode = factorylist::by_name;
        factorylist_stats_t::reverse = false;
    }
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        factorylist_stats_t::sort_mode = factorylist::by_name;
        factorylist_stats_t::reverse = false;
        gui_kit::stop_screen(font);
        fab_test::TearDown();
    }
    static std::string names(gui_scrolled_list_t& l) {
        std::string out;
        for (int i = 0; i < l.get_count(); i++)
            out += std::string(i ? "|" : "") + l.get_element(i)->get_text();
        return out;
    }
    static void click(action_listener_t* f, const button_t& b) {
        f->action_triggered(const_cast<button_t*>(&b), value_t());
    }
};

TEST_F(factorylist_test, orders_and_rows) {
    fabrik_t* m = found(mine, 2, 2, 100, false);
    m->set_name("beta mine");
    fabrik_t* s = found(store, 8, 2, 100, false);
    s->set_name("Alpha store");
    fabrik_t* w = found(works, 14, 2, 100, false);
    w->set_name("Gamma works");
    // A production product past 32 bits compares right.
    w->set_base_production(0x01000000);
    auto* f = new factorylist_frame_t();
    create_win(10, 10, f, w_info, magic_factorylist);
    display_all_win();
    EXPECT_STREQ(f->get_sortedby().get_text(), "Fabrikname");
    EXPECT_STREQ(f->get_sorteddir().get_text(), "hl_btn_sort_asc");

    const struct {
        int mode;
        bool reverse;
        const char* order;
    } table[] = {
        {factorylist::by_name, false, "Alpha store|beta mine|Gamma works"},
        {factorylist::by_name, true, "Gamma works|beta mine|Alpha store"},
        {factorylist::by_available, false, "beta mine|Alpha store|Gamma works"}, // the mine has no input: -1
        {factorylist::by_output, false, "Alpha store|Gamma works|beta mine"},    // consumers -1, names
        {factorylist::by_output, true, "beta mine|Gamma works|Alpha store"},     // names reversed too
        {factorylist::by_maxprod, true, "Gamma works|beta mine|Alpha store"},
    };
    for (const auto& r : table) {
        factorylist_stats_t::sort_mode = r.mode;
        factorylist_stats_t::reverse = r.reverse;
        f->get_list().sort(0);
        EXPECT_EQ(names(f->get_list()), r.order) << r.mode << " " << r.reverse;
    }

    // The mine's row shows the dash first, a consumer's the dash second; only boosts the type
    // takes have a symbol.
    for (int i = 0; i < f->get_list().get_count(); i++) {
        auto* row = dynamic_cast<factorylist_stats_t*>(f->get_list().get_element(i));
        ASSERT_TRUE(row);
        const std::string text = row->get_label().get_text_pointer();
        if (row->get_fab() == m) {
            EXPECT_EQ(text.rfind("beta mine (-, 0, ", 0), 0u) << text;
        }
        if (row->get_fab() == s) {
            EXPECT_EQ(text.rfind("Alpha store (0+0, -, ", 0), 0u) << text;
            EXPECT_TRUE(row->get_boost(1) && row->get_boost(2) && !row->get_boost(0));
        }
        if (row->get_fab() == w) {
            EXPECT_TRUE(row->get_boost(0) && !row->get_boost(1));
        }
        EXPECT_EQ(text.back(), ' ');
    }

    // The text is kept between drawings but follows a changed value.
    for (int i = 0; i < f->get_list().get_count(); i++) {
        auto* row = dynamic_cast<factorylist_stats_t*>(f->get_list().get_element(i));
        if (row->get_fab() != m) continue;
        m->set_name("renamed mine");
        row->draw(scr_coord(0, 0));
        const std::string text = row->get_label().get_text_pointer();
        EXPECT_EQ(text.rfind("renamed mine (-, 0, ", 0), 0u) << text;
        m->set_name("beta mine");
    }

    factorylist_stats_t::sort_mode = 0;
    for (int i = 0; i < factorylist::SORT_MODES; i++) click(f, f->get_sortedby());
    EXPECT_STREQ(f->get_sortedby().get_text(), "Fabrikname");

    // Every factory gone between two drawings.
    for (fabrik_t* fab : std::vector<fabrik_t*>(owned)) remove(fab);
    display_all_win();
    EXPECT_EQ(f->get_list().get_count(), 0);
}

} // namespace
