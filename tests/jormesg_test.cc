/*
 * Checks the world's message list on a small map: which messages are dropped as repeats, where
 * positions come from, and which messages reach the ticker or open windows. Messages go in through
 * add_message() and are read back with get_message(), where index 0 is the newest. The fixture
 * switches all routing off, so tests of the ticker and the windows set their own masks first. The
 * save tests write the list to a temporary file and read it into a separate message_t, with
 * network_server_port deciding whether the program acts as a server.
 */
#include "jormesg.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "jorticker.h"
#include "world_fixture.h"

namespace {

class message_test : public world_test_t {
protected:
    // The reference is bound when the fixture is constructed, before SetUp() runs, so the world
    // must keep the same message list through make_map().
    message_t& msg = *world.get_message();
    void SetUp() override {
        world_test_t::SetUp();
        make_map(64, 64);
        // Only the list matters here: no ticker, no windows.
        msg.set_message_flags(0, 0, 0, 0);
    }
    // Messages and windows go first, while the base class still has its world up.
    void TearDown() override {
        msg.clear();
        destroy_all_win(true);
        world_test_t::TearDown();
    }
    void add(const char* text, koord pos, uint16 type) { msg.add_message(text, pos, type, 0, IMG_EMPTY); }
};

// The dropped pair lies 13 and 11 squares apart, while (32,3) is only 2 and 11 from the first and
// still counts: the grid block decides, not the distance. With blocks of 16, 30 and 17 both give 1
// but 32 gives 2.
TEST_F(message_test, TrafficJamsAreDroppedInTheSameBlockOfRecentMonths) {
    add("Stau", koord(30, 14), message_t::traffic_jams);
    add("Stau", koord(17, 3), message_t::traffic_jams);
    EXPECT_EQ(msg.get_count(), 1u);
    add("Stau", koord(32, 3), message_t::traffic_jams);
    EXPECT_EQ(msg.get_count(), 2u);
    add("Anderer Stau", koord(17, 3), message_t::traffic_jams);
    EXPECT_EQ(msg.get_count(), 3u);
    // Three months later the same jam is news again.
    world.set_date(1930, 3, 0);
    add("Stau", koord(17, 3), message_t::traffic_jams);
    EXPECT_EQ(msg.get_count(), 4u);
}

// The earlier message has another type and text and still blocks the company news. Blocks decide
// here too: (40,40) is dropped at 7 and 23 squares from (33,63), yet (40,70) is kept at 7 and 7.
// With blocks of 32, y 63 and 40 give 1 and y 70 gives 2.
TEST_F(message_test, CompanyNewsIsDroppedNearAnyRecentMessage) {
    add("Bahnhof", koord(33, 63), message_t::general);
    add("Neue Linie", koord(40, 40), message_t::ai);
    EXPECT_EQ(msg.get_count(), 1u);
    add("Neue Linie", koord(40, 70), message_t::ai);
    EXPECT_EQ(msg.get_count(), 2u);
    // Only the 20 newest count.
    for (int i = 0; i < 20; i++) add("x", koord::invalid, message_t::general);
    // The twenty fillers bring the count from 2 to 22 and push "Bahnhof" out of the range
    // searched, so the news dropped at first is now number 23.
    add("Neue Linie", koord(40, 40), message_t::ai);
    EXPECT_EQ(msg.get_count(), 23u);
}

TEST_F(message_test, PositionsAreReadFromTheTextWhenInsideTheMap) {
    EXPECT_EQ(message_t::get_coord_from_text("Unfall bei @(12,34)"), koord(12, 34));
    EXPECT_EQ(message_t::get_coord_from_text("Unfall (12,34)"), koord(12, 34));
    // A pair outside the 64 by 64 map is passed over and the search goes on to the next one.
    EXPECT_EQ(message_t::get_coord_from_text("(500,3) und (5,6)"), koord(5, 6));
    EXPECT_EQ(message_t::get_coord_from_text("no place"), koord::invalid);
    add("Stadt gegruendet (500,3)", koord::invalid, message_t::city);
    EXPECT_EQ(msg.get_message(0).pos, koord::invalid);
    make_map(1024, 1024);
    add("Stadt gegruendet (500,3)", koord::invalid, message_t::city);
    EXPECT_EQ(msg.get_message(0).pos, koord(500, 3));
}

TEST_F(message_test, IgnoredTypesReachNothing) {
    // Chat is also set in the ticker and window masks, so the test shows that the last mask, the
    // ignored types, wins over both.
    msg.set_message_flags(0xFFFF, 1 << message_t::chat, 0, 1 << message_t::chat);
    const int windows = win_get_open_count();
    add("hallo", koord::invalid, message_t::chat);
    EXPECT_EQ(msg.get_count(), 0u);
    EXPECT_TRUE(ticker::empty());
    EXPECT_EQ(win_get_open_count(), windows);
}

TEST_F(message_test, RoutingFollowsTheTypeMasks) {
    msg.set_message_flags(1 << message_t::general, 1 << message_t::problems, 1 << message_t::full, 0);
    // Windows are counted against this starting value, so ones already open do not disturb the
    // test.
    const int windows = win_get_open_count();
    add("general", koord::invalid, message_t::general);
    EXPECT_EQ(ticker::get_count(), 1u);
    EXPECT_EQ(win_get_open_count(), windows);
    add("problem", koord(3, 3), message_t::problems);
    add("full", koord::invalid, message_t::full);
    EXPECT_EQ(win_get_open_count(), windows + 2);
    // Company-coloured news of another company stays out of this machine's windows.
    msg.add_message("problem elsewhere", koord::invalid, message_t::problems, message_t::PLAYER_FLAG | 4,
                    IMG_EMPTY);
    EXPECT_EQ(win_get_open_count(), windows + 2);
    // The message of company 4 opened no window but is in the list all the same.
    EXPECT_EQ(msg.get_count(), 4u);
    EXPECT_EQ(msg.get_message(0).color, message_t::PLAYER_FLAG | 4);
    // Long texts are cut to 255 characters.
    add(std::string(300, 'a').c_str(), koord::invalid, message_t::city);
    EXPECT_EQ(strlen(msg.get_message(0).msg), 255u);
    // The ticker is shared by the whole program and TearDown() does not empty it.
    ticker::clear_messages();
}

TEST_F(message_test, RotationTurnsPositionsButNotTheMissingOnes) {
    add("a", koord(10, 20), message_t::city);
    add("b", koord::invalid, message_t::city);
    // The argument is the largest coordinate, whatever the map's real size: (x,y) becomes (255 -
    // y, x), so (10,20) turns into (235,10).
    msg.rotate90(255);
    EXPECT_EQ(msg.get_message(1).pos, koord(235, 10));
    EXPECT_EQ(msg.get_message(0).pos, koord::invalid);
}

// The nodes come from blocks of 64, 64, 128, ... kept over clear(): across the block bounds and
// after a clear every message keeps its own text and place, newest first.
TEST_F(message_test, MessagesKeepTheirNodesAcrossBlocksAndClears) {
    // 300 messages cross the block bounds at 64, 128 and 256; 130 then reuse the kept blocks. The
    // count in each text would expose a message left from the first round.
    for (const int count : {300, 130}) {
        msg.clear();
        for (int i = 0; i < count; i++) {
            const std::string text = std::to_string(count) + "-" + std::to_string(i);
            add(text.c_str(), koord((sint16)(i % 64), (sint16)(i / 64)), message_t::city);
        }
        ASSERT_EQ(msg.get_count(), (uint32)count);
        for (int i = 0; i < count; i++) {
            const message_t::node& n = msg.get_message((uint32)(count - 1 - i));
            EXPECT_EQ(std::string(n.msg), std::to_string(count) + "-" + std::to_string(i));
            EXPECT_EQ(n.pos, koord((sint16)(i % 64), (sint16)(i / 64)));
        }
    }
}

TEST_F(message_test, ServerSavesOnlyItsSharedNewestMessages) {
    // Two of every five messages are local, which makes 1000 local and 1500 shared ones.
    for (int i = 0; i < 2500; i++) {
        const uint16 type =
            i % 5 < 2 ? (uint16)(message_t::city | message_t::local_flag) : (uint16)message_t::city;
        add(std::to_string(i).c_str(), koord::invalid, type);
    }
    ASSERT_EQ(msg.get_count(), 2500u);
    const std::string path = ::testing::TempDir() + "msg_" + std::to_string(getpid()) + ".sve";
    for (bool server : {true, false}) {
        network_server_port = server ? 13353 : 0;
        {
            loadsave_t file;
            ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", env_t::savegame_version_str));
            msg.rdwr(&file);
            ASSERT_EQ(file.close(), nullptr);
        }
        // Loading is done as a plain client in both rounds, and later tests find the port at 0.
        network_server_port = 0;
        message_t back;
        loadsave_t file;
        ASSERT_TRUE(file.rd_open(path.c_str()));
        back.rdwr(&file);
        file.close();
        // A server leaves out the local messages and saves the 1500 shared ones; otherwise the
        // newest 2000 of the 2500 are saved, local ones included.
        EXPECT_EQ(back.get_count(), server ? 1500u : 2000u);
        // Newest first, as in the list: the newest message (2499) is not local.
        EXPECT_STREQ(back.get_message(0).msg, "2499");
        EXPECT_EQ(back.get_message(0).image, IMG_EMPTY);
        if (server) {
            EXPECT_EQ(back.get_message(1499).type & message_t::local_flag, 0);
        }
    }
    remove(path.c_str());
}

TEST_F(message_test, OldSavegamesKeepCompanyColoursOnly) {
    msg.add_message("company", koord(1, 2), message_t::ai, message_t::PLAYER_FLAG | 3, IMG_EMPTY);
    msg.add_message("plain", koord::invalid, message_t::general, 0x1234, IMG_EMPTY);
    const std::string path = ::testing::TempDir() + "msg_old_" + std::to_string(getpid()) + ".sve";
    {
        loadsave_t file;
        // This older version has no room for free colours: the company colour comes back
        // unchanged, while 0x1234 must come back as something else.
        ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.4"));
        msg.rdwr(&file);
        ASSERT_EQ(file.close(), nullptr);
    }
    message_t back;
    loadsave_t file;
    ASSERT_TRUE(file.rd_open(path.c_str()));
    back.rdwr(&file);
    file.close();
    remove(path.c_str());
    ASSERT_EQ(back.get_count(), 2u);
    EXPECT_EQ(back.get_message(1).color, message_t::PLAYER_FLAG | 3);
    EXPECT_EQ(back.get_message(1).pos, koord(1, 2));
    EXPECT_NE(back.get_message(0).color, 0x1234u);
}

} // namespace
