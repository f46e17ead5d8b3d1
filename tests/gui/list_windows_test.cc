// The city, attraction and marker lists: their orders as tables of cases, the row texts, the
// sort buttons cycling back, and every listed object removed between two drawings.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "../city_kit.h"
#include "../display/display_fixture.h"
#include "display/colors.h"
#include "gui/citylist_frame.h"
#include "gui/citylist_stats.h"
#include "gui/curiositylist_frame.h"
#include "gui/curiositylist_stats.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/labellist_frame.h"
#include "gui/labellist_stats.h"
#include "obj/label.h"

namespace {

// The sort orders and the label filter are static members of the row classes, so they outlive a
// window and a test. SetUp and TearDown both put them back to ascending names without a filter,
// which keeps one test's clicks from deciding another test's order.
class list_windows_test : public city_kit_test {
protected:
    std::string font;
    void SetUp() override {
        city_kit_test::SetUp();
        font = gui_kit::start_screen(480, 360, "lists");
        gui_theme_t::init_gui_defaults();
        citylist_stats_t::sort_mode = 0;
        curiositylist_stats_t::sortby = curiositylist::by_name;
        curiositylist_stats_t::sortreverse = false;
        labellist_stats_t::sortby = labellist::by_name;
        labellist_stats_t::sortreverse = false;
        labellist_stats_t::filter = false;
    }
    // Windows go first, while the world and the screen they draw on still exist; the screen and
    // the base fixture follow in the reverse order of SetUp.
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        citylist_stats_t::sort_mode = 0;
        curiositylist_stats_t::sortby = curiositylist::by_name;
        curiositylist_stats_t::sortreverse = false;
        labellist_stats_t::sortby = labellist::by_name;
        labellist_stats_t::sortreverse = false;
        labellist_stats_t::filter = false;
        gui_kit::stop_screen(font);
        city_kit_test::TearDown();
    }
    // The rows' texts in list order, separated by '|'.
    static std::string texts(gui_scrolled_list_t& l) {
        std::string out;
        for (int i = 0; i < l.get_count(); i++) {
            // The separator goes before a row and not after it, so two rows give "Aby|Bor", one
            // row gives no bar, and an empty list gives an empty string.
            if (i) out += "|";
            out += l.get_element(i)->get_text();
        }
        return out;
    }
    // Calls the frame's listener directly, without a mouse event or a hit test. The getters hand
    // out const buttons while action_triggered takes a mutable one, hence the cast.
    static void click(action_listener_t* f, const button_t& b) {
        f->action_triggered(const_cast<button_t*>(&b), value_t());
    }
};

// "9 Oaks" comes before "10 Oaks" because 9 < 10, although the byte '1' is below '9'. "(2) Bay"
// and "2 Bay" share the number 2, so the bytes decide and '(' precedes '2'. "Zeta" precedes
// "alpha" because capitals have lower byte values, and a name without a number precedes "1 Zeta".
TEST_F(list_windows_test, city_names_order_by_their_leading_number_then_bytes) {
    const struct {
        const char* a;
        const char* b;
        bool a_first;
    } table[] = {
        {"9 Oaks", "10 Oaks", true}, {"(2) Bay", "10 Oaks", true}, {"(2) Bay", "2 Bay", true},
        {"Zeta", "alpha", true},     {"Zeta", "1 Zeta", true},     {"10 Oaks", "9 Oaks", false},
    };
    // Moves on by two tiles for each pair, with the second city two rows below the first, so the
    // twelve one-house cities stand on different tiles.
    sint16 x = 0;
    for (const auto& r : table) {
        stadt_t* a = draw_city(r.a, koord(x, 0), {"H"});
        stadt_t* b = draw_city(r.b, koord(x, 2), {"H"});
        x += 2;
        citylist_stats_t ra(a), rb(b);
        EXPECT_EQ(citylist_stats_t::compare(&ra, &rb), r.a_first) << r.a << " / " << r.b;
        // Under the reverse flag the swapped arguments must give the answer of the plain order:
        // "10 Oaks" against "9 Oaks" is false both times.
        citylist_stats_t::sort_mode = citylist_stats_t::SORT_REVERSE;
        EXPECT_EQ(citylist_stats_t::compare(&rb, &ra), r.a_first) << "reversed " << r.a;
        // The mode is static, so without this the next pair's first comparison would run reversed.
        citylist_stats_t::sort_mode = 0;
    }
}

TEST_F(list_windows_test, city_rows_buttons_and_removal) {
    stadt_t* a = draw_city("Aby", koord(0, 0), {"HH"});
    draw_city("Bor", koord(6, 0), {"H"});
    // A history value of -1 reads back as a growth of -5 and is printed in tenths as (-0.5).
    // Dividing -5 by 10 in integers gives 0, which has no sign, so this value shows whether the
    // minus survives.
    a->get_city_history_month()[HIST_GROWTH] = -1;
    auto* f = new citylist_frame_t();
    create_win(10, 10, f, w_info, magic_citylist_frame_t);
    display_all_win();
    EXPECT_EQ(texts(f->get_list()), "Aby|Bor");
    auto* row = dynamic_cast<citylist_stats_t*>(f->get_list().get_element(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(a->get_wachstum(), -5);
    EXPECT_NE(std::string(row->get_label().get_text_pointer()).find("Aby: "), std::string::npos);
    EXPECT_NE(std::string(row->get_label().get_text_pointer()).find(" (-0.5)"), std::string::npos);

    // Three clicks return to "Name"; the direction survives them.
    click(f, f->get_sorteddir());
    EXPECT_STREQ(f->get_sorteddir().get_text(), "hl_btn_sort_desc");
    // Starting from "Name", the button steps through the other two orders and comes back on the
    // third click. The earlier click on the direction button must still hold afterwards.
    for (const char* t : {"citicens", "Growth", "Name"}) {
        click(f, f->get_sortedby());
        EXPECT_STREQ(f->get_sortedby().get_text(), t);
    }
    // The name order adds nothing to the mode, so the direction flag alone is left, and the two
    // rows stand the other way round.
    EXPECT_EQ(citylist_stats_t::sort_mode, citylist_stats_t::SORT_REVERSE);
    EXPECT_EQ(texts(f->get_list()), "Bor|Aby");

    // One curve button drives both charts.
    button_t* towns = f->get_curve_button(2);
    // The pressed state is set by hand and the listeners are then told, which stands in for a real
    // click on the curve button.
    towns->pressed = true;
    towns->call_listeners(value_t());
    EXPECT_TRUE(f->get_chart(false).get_curve(2).show);
    EXPECT_TRUE(f->get_chart(true).get_curve(2).show);

    // Every city gone between two drawings.
    while (!world.get_cities().empty()) world.remove_city(world.get_cities()[0]);
    // No drawing took place during the removals, so the rows still belong to cities that are gone
    // when this drawing starts. It has to drop them and bring the total down to 0.
    display_all_win();
    EXPECT_EQ(f->get_list().get_count(), 0);
    EXPECT_STREQ(f->get_citizens().get_text_pointer(), "Total inhabitants:0");
}

// Leading spaces go and a run of spaces becomes one. A line break ends the name, and so does the
// tenth space: in the row of letters that is the one after "j", which is kept. Spaces dropped from
// a run count towards the ten as well, so "x" with its long gap ends before "y" is reached.
TEST_F(list_windows_test, attraction_short_names) {
    const struct {
        const char* name;
        const char* shown;
    } table[] = {
        {"  Old  Mill", "Old Mill"},
        {"Tower\nof the north", "Tower"},
        {"a b c d e f g h i j k l", "a b c d e f g h i j "},
        {"x          y", "x "},
    };
    for (const auto& r : table) EXPECT_STREQ(curiositylist_stats_t::short_name(r.name), r.shown) << r.name;
    // A name of 400 characters comes back as 255. The temporary string lives until the end of the
    // whole statement, so the argument is valid while strlen reads the result.
    EXPECT_EQ(strlen(curiositylist_stats_t::short_name(std::string(400, 'q').c_str())), 255u);
}

TEST_F(list_windows_test, attraction_rows_and_removal) {
    draw(koord(10, 10), {"A.A"});
    auto* f = new curiositylist_frame_t();
    create_win(10, 10, f, w_info, magic_curiositylist);
    display_all_win();
    // The expected number comes from the world and not from the drawn map, so the check holds for
    // however many attractions the two letters produce.
    EXPECT_EQ(f->get_list().get_count(), (int)world.get_attractions().get_count());
    ASSERT_GT(f->get_list().get_count(), 0);
    auto* row = dynamic_cast<curiositylist_stats_t*>(f->get_list().get_element(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->get_indicator().get_color(), color_idx_to_rgb(171)) << "no stops cover it";
    // Two clicks lead back to the name order here, where the city list needs three.
    click(f, f->get_sortedby());
    click(f, f->get_sortedby());
    EXPECT_STREQ(f->get_sortedby().get_text(), "hl_btn_sort_name");
    click(f, f->get_sorteddir());
    EXPECT_STREQ(f->get_sorteddir().get_text(), "hl_btn_sort_desc");

    while (!world.get_attractions().empty()) world.remove_attraction(world.get_attractions()[0]);
    display_all_win();
    EXPECT_EQ(f->get_list().get_count(), 0);
}

TEST_F(list_windows_test, marker_orders_filter_and_removal) {
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(2, player_t::HUMAN);
    // The filter keeps the markers of the active player, so player 0 is made active before the
    // window opens.
    world.switch_active_player(0, true);
    struct placed_t {
        sint16 x, y;
        int player;
        const char* text;
    } const placed[] = {{3, 1, 2, "Bee"}, {1, 5, 0, "Cat"}, {1, 2, 2, "Ant"}, {2, 2, 0, "Ant"}};
    std::vector<label_t*> labels;
    for (const placed_t& p : placed) {
        grund_t* gr = world.lookup_kartenboden(koord(p.x, p.y));
        auto* l = new label_t(gr->get_pos(), world.get_player((uint8)p.player), p.text);
        gr->obj_add(l);
        // The pointers are kept because the test itself takes the markers off their tiles and
        // deletes them at the end.
        labels.push_back(l);
    }
    auto* f = new labellist_frame_t();
    create_win(10, 10, f, w_info, magic_labellist);
    display_all_win();
    // By position x decides before y: (1,2) Ant, (1,5) Cat, (2,2) Ant, (3,1) Bee. By player the
    // owner decides and then the name: player 0 has Ant and Cat, player 2 has Ant and Bee.
    // Reversing turns the whole order round, owners and names together, and the filter leaves
    // player 0's two rows.
    const struct {
        labellist::sort_mode_t by;
        bool reverse;
        bool filter;
        const char* rows;
    } table[] = {
        {labellist::by_name, false, false, "Ant|Ant|Bee|Cat"},
        {labellist::by_koord, false, false, "Ant|Cat|Ant|Bee"},
        {labellist::by_koord, true, false, "Bee|Ant|Cat|Ant"},
        {labellist::by_player, false, false, "Ant|Cat|Ant|Bee"},
        {labellist::by_player, true, false, "Bee|Ant|Cat|Ant"},
        {labellist::by_player, false, true, "Ant|Cat"},
    };
    for (const auto& r : table) {
        labellist_stats_t::sortby = r.by;
        labellist_stats_t::sortreverse = r.reverse;
        // The button toggles, so it is clicked only when the filter differs from the table row.
        if (labellist_stats_t::filter != r.filter) click(f, f->get_filter());
        // The sort fields were written directly, past the buttons, so the list has to be filled
        // again by hand.
        f->fill_list();
        EXPECT_EQ(texts(f->get_list()), r.rows) << r.by << r.reverse << r.filter;
    }
    // With rows filtered out the list is not rebuilt at every drawing.
    auto* first = f->get_list().get_element(0);
    display_all_win();
    // The last table row left the filter on, so the list shows 2 of the world's 4 markers. That
    // difference alone must not count as a change; the same row object shows that the list was
    // left as it was.
    EXPECT_EQ(f->get_list().get_element(0), first);

    // A long text from a savegame is cut on a character boundary; the stored tile turns with the map.
    std::string long_text;
    for (int i = 0; i < 200; i++) long_text += "\xC3\xA9";
    world.lookup_kartenboden(koord(1, 5))->set_text(long_text.c_str());
    labellist_stats_t probe(koord(1, 5));
    const std::string cut = probe.get_text();
    // The text is 200 characters of two bytes, 400 bytes in all. A cut at 255 would split the
    // 128th character, so 127 whole ones remain, which is 254 bytes.
    EXPECT_EQ(cut.size(), 254u);
    probe.map_rotate90(20);
    // With 20 as the size the turn maps (x, y) to (20 - y, x), so (1, 5) becomes (15, 1).
    EXPECT_EQ(probe.get_label_pos(), koord(15, 1));

    for (label_t* l : labels) {
        // The tile is found through the marker's own position, so the marker is taken off before
        // it is deleted.
        world.lookup_kartenboden(l->get_pos().get_2d())->obj_remove(l);
        delete l;
    }
    display_all_win();
    EXPECT_EQ(f->get_list().get_count(), 0);
}

TEST_F(list_windows_test, golden_frame_of_the_city_lists_chart_tab) {
    draw_city("Aby", koord(0, 0), {"HH"});
    draw_city("Bor", koord(6, 0), {"H"});
    // A known history: the curves of inhabitants and towns over the months.
    for (int m = 0; m < 12; m++) {
        // Inhabitants fall in a straight line from 1000 in month 0 to 450 in month 11, while the
        // towns stay at 2.
        world.set_finance_history_month(m, karte_t::WORLD_CITICENS, 1000 - 50 * m);
        world.set_finance_history_month(m, karte_t::WORLD_TOWNS, 2);
    }
    auto* f = new citylist_frame_t();
    create_win(0, 0, f, w_info, magic_citylist_frame_t);
    f->get_main_tabs().set_active_tab_index(1);
    f->get_year_month_tabs().set_active_tab_index(1);
    for (int c : {0, 2}) {
        f->get_curve_button(c)->pressed = true;
        f->get_curve_button(c)->call_listeners(value_t());
    }
    f->set_windowsize(scr_size(420, 320));
    // The digest covers the whole 480 by 360 screen but the window fills 420 by 320, so pixels
    // left by an earlier drawing would change it.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    // The frame's own draw, without the statistics update that would recompute row 0.
    f->gui_frame_t::draw(scr_coord(0, 0), f->get_windowsize());
    EXPECT_EQ(gui_kit::golden_frame_digest("citychart", 480, 360), 7973762953379926594ull)
        << "the city chart drew differently (JOR_KEEP_GOLDEN=dir/ keeps the PNG)";
}

} // namespace
