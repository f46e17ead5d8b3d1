// The mailbox: its tabs by game kind, category filters, dates, clicks on lines, the chat line,
// a cleared message list, and its record with a tab past the tabs.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "display/viewport.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/message_frame.h"
#include "jorevent.h"
#include "jormesg.h"
#include "network/network.h"
#include "network/nwc_chat.h"

namespace {

// Drives the mailbox window over a small test world: messages go into the world's list, then tabs,
// clicks, chat text and saved records are fed to the frame and the outcome is read back through
// its getters. Clicks go straight to the list in one test and through the window manager in
// another. Tests change global settings and may leave network commands queued, so TearDown
// restores the settings and empties the queue. A list already built takes in later messages when
// it is drawn, so tests draw before counting again.
class message_frame_test : public convoy_world {
protected:
    std::string font;
    // Filled when the fixture object is built, so these hold the values from before the test.
    // TearDown writes them back even after a failed ASSERT, which would skip a restore at the end
    // of the test body.
    const bool saved_networkmode = env_t::networkmode;
    const bool saved_server = env_t::server;
    const uint8 saved_show_month = env_t::show_month;

    void SetUp() override {
        convoy_world::SetUp();
        font = gui_kit::start_screen(320, 240, "mailbox");
        draw(std::vector<std::string>(20, std::string(20, '.')));
        // With no bit set in the ticker, window, automatic and ignore masks, a new message just
        // enters the list. A news window opened by add() itself would spoil the window counts in
        // the click tests.
        world->get_message()->set_message_flags(0, 0, 0, 0);
    }
    void TearDown() override {
        env_t::networkmode = saved_networkmode;
        env_t::server = saved_server;
        env_t::show_month = saved_show_month;
        while (network_command_t* c = network_get_received_command()) delete c;
        convoy_world::TearDown();
        gui_kit::stop_screen(font);
    }
    void add(const char* text, sint32 type, koord pos = koord::invalid) {
        world->get_message()->add_message(text, pos, (uint16)type, 0, IMG_EMPTY);
    }
    // Tabs are looked up by category mask because their number depends on the game kind. A result
    // of -1 means no such tab, while -1 as the mask is a real category, the one showing all kinds.
    static int tab_of(message_frame_t& f, int mask) {
        for (uint32 i = 0; i < f.get_tab_categories().get_count(); i++)
            if (f.get_tab_categories()[i] == mask) return (int)i;
        return -1;
    }
    static event_t release(uint32 button, int x, int y) {
        event_t ev(EV_RELEASE);
        ev.ev_code = button;
        ev.mx = ev.cx = x;
        ev.my = ev.cy = y;
        return ev;
    }
};

TEST_F(message_frame_test, ChatTabOnlyInNetworkGames) {
    {
        message_frame_t local;
        EXPECT_EQ(local.get_tabs().get_count(), 7);
        EXPECT_EQ(tab_of(local, 0x20), -1);
        EXPECT_EQ(tab_of(local, 0x400), -1) << "no scripted scenario";
    }
    env_t::networkmode = true;
    message_frame_t net;
    EXPECT_EQ(net.get_tabs().get_count(), 8);
    EXPECT_EQ(tab_of(net, 0x20), 1);
}

TEST_F(message_frame_test, CategoriesFilterByTheLowFiveBits) {
    add("jam", message_t::traffic_jams);
    add("vehicle", message_t::new_vehicle);
    // The flag lies above the low five bits that name the kind, so this is still kind 8 and falls
    // under 0x300, bits 8 and 9, together with the traffic jam.
    add("local warning", message_t::warnings | message_t::local_flag);
    add("town", message_t::city);
    message_frame_t f;
    const struct {
        int mask;
        uint32 lines;
    } cases[] = {{0x300, 2}, {0x41, 1}, {0x14, 1}, {0x8, 0}, {-1, 4}};
    for (const auto& c : cases) {
        const int tab = tab_of(f, c.mask);
        ASSERT_GE(tab, 0);
        f.action_triggered(&f.get_tabs(), value_t((long)tab));
        EXPECT_EQ(f.get_stats().get_line_count(), c.lines) << c.mask;
    }
    // New messages join the shown category at the top.
    f.action_triggered(&f.get_tabs(), value_t((long)tab_of(f, 0x300)));
    add("another jam", message_t::traffic_jams);
    add("ignored here", message_t::ai);
    f.get_stats().draw(scr_coord(0, 0));
    EXPECT_EQ(f.get_stats().get_line_count(), 3u);
}

TEST_F(message_frame_test, OnlyAnotherTabScrollsBackToTheTop) {
    // Problems also appear under the 0x8 tab, so that list has 60 lines as well. The position 0
    // after the switch thus comes from the change of tab and not from a list too short to scroll.
    for (int i = 0; i < 60; i++) add("line", message_t::problems);
    message_frame_t f;
    f.get_scrolly().set_scroll_position(0, 40);
    ASSERT_EQ(f.get_scrolly().get_scroll_y(), 40);
    f.action_triggered(&f.get_tabs(), value_t(0L));
    EXPECT_EQ(f.get_scrolly().get_scroll_y(), 40) << "the active tab again";
    f.action_triggered(&f.get_tabs(), value_t((long)tab_of(f, 0x8)));
    EXPECT_EQ(f.get_scrolly().get_scroll_y(), 0);
}

TEST(message_dates, FormatsOfShowMonth) {
    const uint8 saved = env_t::show_month;
    // Months are counted from year 0 with January as 0: 23402 / 12 gives 1950, and the remainder 2
    // is printed as 3.
    const sint32 march_1950 = 1950 * 12 + 2;
    const struct {
        uint8 fmt;
        const char* text;
    } cases[] = {
        {env_t::DATE_FMT_SEASON, ""},
        {env_t::DATE_FMT_MONTH, "(3/1950)"},
        {env_t::DATE_FMT_JAPANESE, "(1950/3)"},
        {env_t::DATE_FMT_US_NO_SEASON, "(3/1950)"},
        {env_t::DATE_FMT_GERMAN, "(3.1950)"},
        {env_t::DATE_FMT_JAPANESE_NO_SEASON, "(1950/3)"},
        {99, ""},
    };
    for (const auto& c : cases) {
        env_t::show_month = c.fmt;
        char buf[32];
        message_stats_t::format_date(march_1950, buf, sizeof(buf));
        EXPECT_STREQ(buf, c.text) << (int)c.fmt;
    }
    env_t::show_month = saved;
}

TEST_F(message_frame_test, ClicksOpenTheMessageOrMoveTheView) {
    add("off the map", message_t::general, koord(500, 500));
    add("no place", message_t::general);
    add("at 5,6", message_t::general, koord(5, 6));
    message_stats_t stats;
    const int h = message_stats_t::line_height();
    const struct {
        const char* name;
        uint32 button;
        int x, line;
        bool opens;
        koord view;
    } cases[] = {
        {"button column moves the view", BUTTON_LEFT, 6, 0, false, koord(5, 6)},
        {"text opens a news window", BUTTON_LEFT, 60, 0, true, koord(1, 1)},
        {"right button moves the view", BUTTON_RIGHT, 60, 0, false, koord(5, 6)},
        {"no place: the button column opens it", BUTTON_LEFT, 6, 1, true, koord(1, 1)},
        {"right on a place off the map does nothing", BUTTON_RIGHT, 60, 2, false, koord(1, 1)},
        {"below the last line nothing", BUTTON_LEFT, 60, 5, false, koord(1, 1)},
    };
    for (const auto& c : cases) {
        destroy_all_win(true);
        world->get_viewport()->change_world_position(koord(1, 1));
        const event_t ev = release(c.button, c.x, c.line * h + 2);
        EXPECT_FALSE(stats.infowin_event(&ev));
        EXPECT_EQ(win_get_open_count() > 0, c.opens) << c.name;
        EXPECT_EQ(world->get_viewport()->get_world_position(), c.view) << c.name;
    }
    destroy_all_win(true);
}

TEST_F(message_frame_test, ChatSendsOneCommandAndEmptiesTheLine) {
    env_t::networkmode = true;
    env_t::server = true;
    message_frame_t f;
    f.action_triggered(&f.get_input(), value_t());
    EXPECT_EQ(network_get_received_command(), nullptr) << "an empty line sends nothing";
    strcpy(f.get_chat_text(), "hello");
    f.action_triggered(&f.get_input(), value_t());
    network_command_t* c = network_get_received_command();
    ASSERT_NE(c, nullptr);
    const nwc_chat_t* chat = dynamic_cast<nwc_chat_t*>(c);
    ASSERT_NE(chat, nullptr);
    EXPECT_STREQ(chat->message.c_str(), "hello");
    EXPECT_STREQ(chat->clientname.c_str(), env_t::nickname.c_str());
    EXPECT_EQ(f.get_chat_text()[0], 0);
    // The first fetch took the command out of the queue, so a second one sent would show here. The
    // fetched command now belongs to the test, which deletes it.
    EXPECT_EQ(network_get_received_command(), nullptr);
    delete c;
}

TEST(chat_line, CutOnACharacterBoundary) {
    std::string s(254, 'a');
    // The string is 258 bytes long. Cutting it to 255 would keep the 0xc3 of the first character
    // without its 0xa4, so that byte has to go too and 254 remain.
    s += "\xc3\xa4\xc3\xa4";
    char buf[300];
    strcpy(buf, s.c_str());
    message_frame_t::cut_chat_line(buf);
    EXPECT_EQ(strlen(buf), 254u) << "the split two-byte character goes";
    strcpy(buf, "short");
    message_frame_t::cut_chat_line(buf);
    EXPECT_STREQ(buf, "short");
}

TEST_F(message_frame_test, AClearedListLeavesNothingBehind) {
    add("a", message_t::problems);
    add("b", message_t::problems);
    message_frame_t f;
    f.action_triggered(&f.get_tabs(), value_t((long)tab_of(f, 0x8)));
    ASSERT_EQ(f.get_stats().get_line_count(), 2u);
    world->get_message()->clear();
    // The shown list still has two lines while the mailbox now holds one. The draw must drop the
    // old lines, as merely appending would give three.
    add("c", message_t::problems);
    f.get_stats().draw(scr_coord(0, 0));
    EXPECT_EQ(f.get_stats().get_line_count(), 1u);
}

TEST_F(message_frame_test, RecordKeepsTheTabByIndexAndRefusesOnePastTheTabs) {
    const struct {
        sint32 tab;
        // Without the chat tab there are seven tabs, 0 to 6: 3 stays, 40 becomes the last one, 6,
        // and -5 becomes 0.
        int shown;
    } cases[] = {{3, 3}, {40, 6}, {-5, 0}};
    for (const auto& c : cases) {
        loadsave_t out;
        ASSERT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22"));
        sint32 w = 300, h = 260, x = 0, y = 0, tab = c.tab;
        char text[256] = "typed";
        // The record is built by hand in the order rdwr reads it: window size, position, tab, chat
        // text. A field swapped here would be read as another one.
        out.rdwr_long(w);
        out.rdwr_long(h);
        out.rdwr_long(x);
        out.rdwr_long(y);
        out.rdwr_long(tab);
        out.rdwr_str(text, sizeof(text));
        out.close();
        message_frame_t f;
        loadsave_t in;
        ASSERT_TRUE(in.rd_open_memory(out.take_memory()));
        f.rdwr(&in);
        in.close();
        EXPECT_EQ(f.get_tabs().get_active_tab_index(), c.shown) << c.tab;
        EXPECT_EQ(f.get_stats().get_message_type(), f.get_tab_categories()[(uint32)c.shown]) << c.tab;
        EXPECT_STREQ(f.get_chat_text(), "typed");
    }
}

} // namespace

namespace {

TEST_F(message_frame_test, ClicksThroughTheWindowManager) {
    add("at 5,6", message_t::general, koord(5, 6));
    message_frame_t* f = new message_frame_t();
    create_win(0, 0, f, w_info, magic_messageframe);
    f->draw(win_get_pos(f), f->get_windowsize());
    // The first line of the list on the screen.
    const scr_coord win = win_get_pos(f);
    // Adds up the nested offsets: the window's corner, the tabs within the window, the scroll area
    // within the tabs, and the title bar height, which the component positions leave out.
    const scr_coord list = win + f->get_tabs().get_pos() + f->get_scrolly().get_pos() +
                           scr_coord(0, gui_theme_t::gui_titlebar_height);
    const int y = list.y + message_stats_t::line_height() / 2;
    const struct {
        const char* name;
        uint32 button;
        int x;
        bool opens;
        koord view;
    } cases[] = {
        {"button column moves the view", BUTTON_LEFT, 6, false, koord(5, 6)},
        {"text opens a news window", BUTTON_LEFT, 60, true, koord(1, 1)},
        {"right button moves the view", BUTTON_RIGHT, 60, false, koord(5, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world->get_viewport()->change_world_position(koord(1, 1));
        // The mailbox itself is an open window, so the count is compared with the one before the
        // click, and the loop below closes just the windows the click added.
        const int before = win_get_open_count();
        gui_kit::script_t().press(list.x + c.x, y, c.button).release(list.x + c.x, y, c.button).run();
        EXPECT_EQ(win_get_open_count() > before, c.opens);
        EXPECT_EQ(world->get_viewport()->get_world_position(), c.view);
        while (win_get_open_count() > before) destroy_win(win_get_top());
    }
    destroy_all_win(true);
}

} // namespace
