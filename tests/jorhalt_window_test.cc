// A stop's window (opened once, titled with the stop's name, renamed with it, its freight text,
// the passenger symbols by font, the line and convoy buttons of its connections page) and
// whether another stop's buildings lie within a stop's coverage.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/display_fixture.h"
#include "display/jorgraph.h"
#include "gui/halt_detail.h"
#include "gui/halt_info.h"
#include "gui/jorwin.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "player/jorplay.h"
#include "stops_kit.h"

namespace {

class halt_window_test : public stops_test {
protected:
    // Makes n units of g wait at h without any vehicle. Both the destination and the next stop are
    // h itself, so a layout with a single stop is enough.
    void wait(halthandle_t h, const goods_desc_t* g, uint32 n) {
        ware_t w = packet(g, n, koord(0, 0));
        w.set_ziel(h);
        w.set_zwischenziel(h);
        h->add_ware_to_halt(w);
    }
};

TEST_F(halt_window_test, the_window_opens_once_and_follows_the_name) {
    layout({"A-"});
    const halthandle_t a = stop('A');
    a->set_name("Harbour Street");
    // The window is found under a base number plus the stop's id. The sum is kept because it is
    // looked up once more after the stop has been destroyed.
    const ptrdiff_t magic = magic_halt_info + a.get_id();
    a->open_info_window();
    // The cast gives null both when no window has this number and when the window is of another
    // type, so the assertion below covers both cases.
    auto* info = dynamic_cast<halt_info_t*>(win_get_magic(magic));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->get_halt(), a);
    EXPECT_STREQ(info->get_name(), "Harbour Street");
    // Nothing waits: the freight page is empty.
    info->update_components();
    EXPECT_STREQ(info->get_freight_text(), "");
    // Comparing with the count taken just before keeps the check independent of how many windows
    // were open already.
    const int open = win_get_open_count();
    a->open_info_window();
    EXPECT_EQ(win_get_open_count(), open);
    EXPECT_EQ(win_get_magic(magic), info);
    a->set_name("Mill Lane");
    // No update_components() runs between the renaming and this check, so the new name has to show
    // without a refresh.
    EXPECT_STREQ(info->get_name(), "Mill Lane");
    // A removed stop takes its window along.
    haltestelle_t::destroy(a);
    stops.erase('A');
    // Only the number is looked up here; info must not be dereferenced once its window is gone.
    EXPECT_EQ(win_get_magic(magic), nullptr);
}

TEST_F(halt_window_test, buildings_of_another_stop_within_coverage) {
    // With a coverage of 2, A at x = 0 reaches B at x = 2 in the first row, but not B at x = 3 in
    // the second.
    world.get_settings().set_station_coverage(2);
    struct {
        const char* row;
        bool covered;
    } cases[] = {
        {"A-B--", true},
        {"A--B-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        layout({c.row});
        EXPECT_EQ(stop('A')->is_halt_covered(stop('B')), c.covered);
        EXPECT_EQ(stop('B')->is_halt_covered(stop('A')), c.covered);
    }
    // Only building tiles count; an unbound stop covers nothing.
    layout({"A-B--"});
    // Tile (2, 0) is B's own tile in this layout.
    grund_t* gr = ground(2, 0);
    obj_t* building = gr->suche_obj(obj_t::gebaeude);
    gr->obj_remove(building);
    EXPECT_FALSE(stop('A')->is_halt_covered(stop('B')));
    // obj_remove() only took the building off the tile, so the same object can go back. With it in
    // place, the last check depends on the unbound handle alone.
    gr->obj_add(building);
    EXPECT_FALSE(stop('A')->is_halt_covered(halthandle_t()));
}

} // namespace

TEST_F(halt_window_test, freight_text_follows_the_waiting_goods) {
    layout({"A-"});
    const halthandle_t a = stop('A');
    wait(a, pas, 12);
    wait(a, coal, 3);
    a->open_info_window();
    auto* info = dynamic_cast<halt_info_t*>(win_get_magic(magic_halt_info + a.get_id()));
    ASSERT_NE(info, nullptr);
    info->update_components();
    // Copied into a string, so that the later comparison does not depend on text the window may
    // rewrite on its next update.
    const std::string first = info->get_freight_text();
    EXPECT_NE(first.find("Passagiere"), std::string::npos) << first;
    EXPECT_NE(first.find("Coal"), std::string::npos) << first;
    // More of the same goods: the same length of text may carry other numbers.
    wait(a, coal, 5);
    info->update_components();
    EXPECT_NE(std::string(info->get_freight_text()), first);
    // 3 and 5 units of coal have to appear as one sum, 8, a digit found in neither 12 nor 3.
    EXPECT_NE(std::string(info->get_freight_text()).find('8'), std::string::npos) << info->get_freight_text();
}

TEST_F(halt_window_test, passenger_symbols_only_from_a_font_that_has_them) {
    const std::string minimal = start_fake_display(320, 240, "halt_window_symbols");
    ASSERT_TRUE(is_display_init());
    // The minimal font with the two faces added; more than 256 declared characters make a
    // font of the whole plane.
    const std::string faces = minimal + ".faces.bdf";
    if (FILE* f = fopen(faces.c_str(), "wb")) {
        // Only three glyphs follow the declared 257. Encodings 9786 and 9785 are U+263A and
        // U+2639, whose UTF-8 bytes are the ones expected in the first row below.
        fputs("STARTFONT 2.1\nFONT t\nSIZE 10 72 72\nFONTBOUNDINGBOX 8 10 0 -2\nCHARS 257\n"
              "STARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\n"
              "STARTCHAR happy\nENCODING 9786\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\n"
              "STARTCHAR unhappy\nENCODING 9785\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\nENDFONT\n",
              f);
        fclose(f);
    }
    layout({"A-"});
    const halthandle_t a = stop('A');
    // Three different counts, so that a mix-up between the statistics would show in the label.
    a->book(4, haltestelle_t::HALT_STAT_HAPPY);
    a->book(1, haltestelle_t::HALT_STAT_UNHAPPY);
    a->book(2, haltestelle_t::HALT_STAT_NO_ROUTE);
    a->open_info_window();
    auto* info = dynamic_cast<halt_info_t*>(win_get_magic(magic_halt_info + a.get_id()));
    ASSERT_NE(info, nullptr);
    // The window stays open across both rows, so the second also shows that a change of font
    // reaches an existing label. Without the faces, the single bytes 1e and 1f take their place.
    const struct {
        const std::string* font;
        const char* text;
    } rows[] = {
        {&faces, "Passengers 4 \xe2\x98\xba, 1 \xe2\x98\xb9, 2 no route"},
        {&minimal, "Passengers 4 \x1e, 1 \x1f, 2 no route"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(*r.font);
        // A failed load has to end the test here, or the label would be judged against the wrong
        // font.
        ASSERT_NE(display_load_font(r.font->c_str(), true), 0);
        info->update_components();
        EXPECT_STREQ(info->get_happy_label().get_text_pointer(), r.text);
    }
    destroy_all_win(true);
    remove(faces.c_str());
    remove(minimal.c_str());
}

TEST_F(halt_window_test, line_and_convoy_buttons_open_their_windows) {
    layout({"A-B"});
    if (!world.get_player(2)) world.init_new_player(2, player_t::HUMAN);
    player_t* me = world.get_player(0);
    player_t* other = world.get_player(2);
    ASSERT_NE(me, nullptr);
    ASSERT_NE(other, nullptr);
    const linehandle_t line = me->jorlinemgmt.create_line(jorline_t::truckline, me);
    // The local variable line hides the fixture's method of that name, hence this->.
    const convoihandle_t cnv = this->line("AB", {0}, me);
    const uint8 was_active = world.get_active_player_nr();
    const ptrdiff_t lines_of_me = magic_line_management_t + me->get_player_nr();
    const ptrdiff_t convoy_window = magic_convoi_info + cnv.get_id();
    // The line button opens a window just for the line's owner: with player 2 active, nothing
    // opens for player 0's line. The convoy button opens the same window for either player.
    const struct {
        const char* what;
        bool line_button;
        uint8 active;
        ptrdiff_t opens;
    } rows[] = {
        {"the owner's line", true, 0, lines_of_me},
        {"another's line", true, 2, magic_none},
        {"a convoy, for its owner", false, 0, convoy_window},
        {"a convoy, for anyone", false, 2, convoy_window},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Starting each row without windows lets the counts below be exact, 0 or 1.
        destroy_all_win(true);
        world.switch_active_player(r.active, true);
        gui_halt_detail_t::gui_line_button_t line_button(line);
        gui_halt_detail_t::gui_convoi_button_t convoy_button(cnv);
        const bool handled = r.line_button ? line_button.action_triggered(&line_button, value_t())
                                           : convoy_button.action_triggered(&convoy_button, value_t());
        // The click counts as handled even in the row where no window opens.
        EXPECT_TRUE(handled);
        if (r.opens == magic_none) {
            EXPECT_EQ(win_get_open_count(), 0);
        } else {
            // One open window, found under the expected number, means that this window and no
            // other was opened.
            EXPECT_EQ(win_get_open_count(), 1);
            EXPECT_NE(win_get_magic(r.opens), nullptr);
        }
    }
    // Windows go first, so that none still shows the line when it is deleted.
    destroy_all_win(true);
    world.switch_active_player(was_active, true);
    me->jorlinemgmt.delete_line(line);
}
