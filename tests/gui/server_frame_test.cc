// The join dialog: the list reader over fixture lists (quoting, line ends, short lines, status,
// filters, an open quote), the dialog against a list server on loopback, and joining only a
// server whose summary matches, by loading "net:<address>".
#include "gui/server_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "display/colors.h"
#include "gui/gui_theme.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "gui/server_list_reader.h"
#include "gui_test_kit.h"
#include "jorworld.h"
#include "network/loopback_listener.h"
#include "player/jorplay.h"

namespace {

using entry_t = server_list_reader_t::entry_t;

// Reads one fixture list with a filter that has its revision and pak set filled in either way.
// Only filter.active decides whether they count, which is why a list of revision 8795 still passes
// with filtered left false.
std::vector<entry_t> read(const char* text, bool filtered = false, bool offline = false) {
    server_list_reader_t::filter_t filter;
    filter.active = filtered;
    filter.revision = 8794;
    filter.pakset = "pak64";
    std::vector<entry_t> out;
    server_list_reader_t::read(text, filter, offline, out);
    return out;
}

// Flattens the entries into "name@address=status;" pieces, so that one string comparison checks
// their number, their order and three fields of each at once. An empty list gives an empty string.
std::string names(const std::vector<entry_t>& list) {
    std::string s;
    for (const entry_t& e : list) {
        s += e.name;
        s += "@";
        s += e.address;
        s += "=";
        s += std::to_string(e.status);
        s += ";";
    }
    return s;
}

// Each row runs the whole reader over one text. In the filtered row, a passes because "pak64.ext"
// counts as the wanted "pak64", b has the wrong revision, c the wrong pak set, and d has a
// revision that is not a number. Entries read before a quoting error are kept, while those after
// it are lost, even when well formed like c in the open-quote row.
TEST(server_list_reader, fixture_lists) {
    const struct {
        const char* text;
        bool filtered, offline;
        const char* result;
    } cases[] = {
        {"a,h:1,8794,pak64,1\nb,h:2,8794,pak64,1\n", false, false, "a@h:1=1;b@h:2=1;"},
        {"\"x, y\",h:1,8794,pak64,1\n", false, false, "x, y@h:1=1;"},                       // quoted comma
        {"\"say \"\"hi\"\"\",h,1,p,1", false, false, "say \"hi\"@h=1;"},                    // doubled quote
        {"a,h:1,8794,pak64,1\r\nb,h:2,8794,pak64,1\r\n", false, false, "a@h:1=1;b@h:2=1;"}, // CRLF
        {"a,h:1,8794,pak64\n", false, true, "a@h:1=0;"}, // four fields: offline
        {"a,h:1,8794,pak64\n", false, false, ""},
        {"a,h:1,8794\nb,h:2\n,\n", false, true, ""}, // short lines
        {"a,h,1,p,2\n", false, false, ""},           // status 2: offline
        {"a,h,1,p,2\n", false, true, "a@h=2;"},
        {"a,h:13353,1,p,1\n", false, false, "a@h=1;"},                      // default port
        {"a,h,1,p,1\nb,\"open,1,p,1\nc,h,1,p,1\n", false, false, "a@h=1;"}, // open quote ends it
        {"a,h,1,p,1\nb,\"x\"y,1,p,1\n", false, false, "a@h=1;"},            // junk after a quote
        {"a,h,8794,pak64.ext,1\nb,h,8795,pak64,1\nc,h,8794,pak128,1\nd,h,junk,pak64,1\n", true, false,
         "a@h=1;"},
        {"b,h,8795,pak64,1\n", false, false, "b@h=1;"}, // no filter
        {"", false, false, ""},
    };
    // The list text is added to the failure message because the rows have no names of their own.
    for (const auto& c : cases) EXPECT_EQ(names(read(c.text, c.filtered, c.offline)), c.result) << c.text;
}

// A name of 1000 characters is cut to 255 and the fields after it are still found, so the entry
// itself survives. Numbers skip leading spaces and stop at the first character that is no digit.
// The result is 0 without a leading digit, for a minus sign, and for a value beyond 32 bits such
// as 99999999999.
TEST(server_list_reader, long_fields_are_cut_and_numbers_read_plainly) {
    const std::string name(1000, 'n');
    const std::vector<entry_t> list = read((name + ",h,1,p,1").c_str());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, std::string(255, 'n'));
    for (const auto& [text, value] : std::vector<std::pair<const char*, uint32>>{{"12", 12},
                                                                                 {"  7", 7},
                                                                                 {"7x", 7},
                                                                                 {"x7", 0},
                                                                                 {"-3", 0},
                                                                                 {"99999999999", 0},
                                                                                 {"", 0},
                                                                                 {"1\r", 1}})
        EXPECT_EQ(server_list_reader_t::read_number(text), value) << text;
}

// Replaces the dialog's three outward calls, the summary query, the pak comparison and the world
// load, with lambdas, so that only the list request goes over a socket. The old functions and
// environment values are copied by the member initialisers, before SetUp changes them, and
// TearDown puts them back.
class server_frame_test : public ::testing::Test {
protected:
    std::string font;
    karte_t* world = nullptr;
    std::string old_announce = env_t::announce_server_address, old_nick = env_t::nickname;
    decltype(server_frame_t::query_gameinfo) old_query = server_frame_t::query_gameinfo;
    decltype(server_frame_t::compare_pakset) old_compare = server_frame_t::compare_pakset;
    decltype(server_frame_t::load_world) old_load = server_frame_t::load_world;
    // Static because the lambdas in SetUp capture nothing and can reach only static members. The
    // lists therefore outlive a single test and are emptied in SetUp.
    static inline std::vector<std::string> loaded, asked;

    void SetUp() override {
        font = gui_kit::start_screen(800, 600, "server");
        gui_theme_t::init_gui_defaults();
        world = new karte_t();
        world->init_tiles(8, 8);
        world->init_new_player(0, player_t::HUMAN);
        world->switch_active_player(0, true);
        win_set_world(world);
        loaded.clear();
        asked.clear();
        // Records the name and returns false without loading anything, so the world made here
        // stays the one that TearDown deletes.
        server_frame_t::load_world = [](const char* name) {
            loaded.push_back(name);
            return false;
        };
        // Servers named "same..." answer with the running game's summary, others not at all.
        server_frame_t::query_gameinfo = [](const char* address, gameinfo_t* info) -> const char* {
            // The address is recorded before the answer is chosen, so failed queries show up in
            // the list too.
            asked.push_back(address);
            // Only the first four characters count, so "same1" and "same-manual:4000" both answer.
            // A returned text is the error, nullptr means success.
            if (strncmp(address, "same", 4) != 0) return "Server did not respond!";
            *info = gameinfo_t(karte_t::world);
            return nullptr;
        };
        // Gives a fixed report with a title and a relative link; the last test checks that the
        // title names the window and that the link leads nowhere.
        server_frame_t::compare_pakset = [](const char*, cbuffer_t& out) -> const char* {
            out.append("<title>Pak differences</title><a href=\"../x.txt\">x</a>");
            return nullptr;
        };
    }
    void TearDown() override {
        // The windows go first, while the world and the replaced functions are still there for
        // them. The world is detached from the window code before it is deleted.
        destroy_all_win(true);
        server_frame_t::query_gameinfo = old_query;
        server_frame_t::compare_pakset = old_compare;
        server_frame_t::load_world = old_load;
        env_t::announce_server_address = old_announce;
        env_t::nickname = old_nick;
        win_set_world(nullptr);
        delete world;
        gui_kit::stop_screen(font);
    }
    // Wraps a body in a minimal HTTP reply. The length is counted from the body, so a changed
    // fixture list needs no second edit.
    static std::string answer(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
};

// Follows a join from list to load. Of the three servers, the one with status 0 is left out. The
// first shows as "one (same1)" because the default port 13353 is dropped, and the shortened
// address is also the one queried and loaded.
TEST_F(server_frame_test, the_list_comes_from_the_list_server_and_joining_loads_net_address) {
    loopback_listener_t listener(
        answer("one,same1:13353,8794,x,1\ntwo,other:2000,8794,x,1\ndown,same2,8794,x,0\n"));
    // The listener has to run before the window is made, because the list request has already been
    // sent once create_win returns.
    listener.start();
    env_t::announce_server_address = listener.address();
    auto* frame = new server_frame_t();
    create_win(frame, w_info, magic_server_frame_t);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // request begins with this line.
    EXPECT_EQ(listener.request().rfind("GET /list?format=csv HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(listener.request().find("Host: " + listener.address() + "\r\n"), std::string::npos);
    // The test world's pak name is empty: every pak set passes the filter.
    ASSERT_EQ(frame->serverlist.get_count(), 2) << "offline servers only with their box";
    EXPECT_STREQ(frame->serverlist.get_element(0)->get_text(), "one (same1)");
    EXPECT_FALSE(frame->join.enabled());

    // A server that does not answer: no join.
    frame->serverlist.set_selection(1);
    // The choice is played by hand: the row is selected, then the frame is called with the list as
    // sender and the row index as value.
    frame->action_triggered(&frame->serverlist, value_t(1L));
    EXPECT_FALSE(frame->join.enabled());
    // A failed query leaves the row's text as it was, with its port, since 2000 is not the
    // default.
    EXPECT_EQ(frame->serverlist.get_element(1)->get_text(), std::string("two (other:2000)"));

    // The matching one: join loads "net:" and its address, the window closes first.
    frame->serverlist.set_selection(0);
    frame->action_triggered(&frame->serverlist, value_t(0L));
    EXPECT_EQ(asked.back(), "same1");
    EXPECT_TRUE(frame->join.enabled());
    EXPECT_FALSE(frame->find_mismatch.enabled()) << "the pak sets match";
    snprintf(frame->nick.get_text(), 256, "%s", "Kari");
    frame->action_triggered(&frame->join, value_t());
    EXPECT_EQ(loaded, std::vector<std::string>{"net:same1"});
    EXPECT_EQ(env_t::nickname, "Kari");
    // The window has closed by now, so frame serves only as a pointer to look up and must not be
    // followed.
    EXPECT_FALSE(win_is_open(frame));
}

TEST_F(server_frame_test, offline_servers_and_manual_addresses) {
    loopback_listener_t listener(answer("down,same9,8794,x,0\n"), 2);
    listener.start();
    env_t::announce_server_address = listener.address();
    auto* frame = new server_frame_t();
    create_win(frame, w_info, magic_server_frame_t);
    EXPECT_EQ(frame->serverlist.get_count(), 0);
    // The box starts unticked, so the only server, with status 0, is hidden at first and appears
    // after this press.
    frame->action_triggered(&frame->show_offline, value_t());
    ASSERT_EQ(frame->serverlist.get_count(), 1);
    frame->serverlist.set_selection(0);
    frame->action_triggered(&frame->serverlist, value_t(0L));
    // The address starts with "same" and would get a matching answer if it were asked, so the
    // empty list shows that the status alone prevents the query.
    EXPECT_TRUE(asked.empty()) << "an offline server is not asked";
    EXPECT_FALSE(frame->join.enabled());

    // A manual address that answers enables join without a selection.
    snprintf(frame->addinput.get_text(), 2048, "%s", "same-manual:4000");
    frame->action_triggered(&frame->add, value_t());
    EXPECT_TRUE(frame->join.enabled());
    frame->action_triggered(&frame->join, value_t());
    EXPECT_EQ(loaded, std::vector<std::string>{"net:same-manual:4000"});
}

// With no list server address the window opens with an empty list, and typed addresses still work.
// The pak report must open as a plain page under its own title, and its links must not load help
// files.
TEST_F(server_frame_test, without_a_list_server_nothing_is_asked_and_reports_open_plainly) {
    env_t::announce_server_address.clear();
    auto* frame = new server_frame_t();
    create_win(frame, w_info, magic_server_frame_t);
    EXPECT_EQ(frame->serverlist.get_count(), 0);
    snprintf(frame->addinput.get_text(), 2048, "%s", "same-report:1");
    frame->action_triggered(&frame->add, value_t());
    // Enabled by hand because the replaced query returns the running game's own summary, and
    // matching pak sets leave this button disabled.
    frame->find_mismatch.enable();
    frame->action_triggered(&frame->find_mismatch, value_t());
    // The report is looked up by its magic number. The cast gives nullptr for no window as well as
    // for one of another class, and the ASSERT stops the test before the pointer is used.
    auto* report = dynamic_cast<help_frame_t*>(win_get_magic(magic_pakset_info_t));
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->has_index());
    EXPECT_STREQ(report->get_name(), "Pak differences");
    const std::string shown = report->get_text();
    report->action_triggered(nullptr, value_t("../x.txt"));
    EXPECT_EQ(report->get_text(), shown) << "a server's report does not lead to files";
    // A second press raises the open report.
    frame->action_triggered(&frame->find_mismatch, value_t());
    EXPECT_EQ(win_get_top(), report);
    snprintf(frame->addinput.get_text(), 2048, "%s", "");
}

} // namespace
