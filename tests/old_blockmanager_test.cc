/*
 * Writes the signal blocks of old savegames to a temporary file, reads them back with
 * old_blockmanager_t::rdwr and lets finish_rd turn them into signals on a short railway. Between
 * the two calls the half signals wait in static state, so finish_rd comes second and must leave
 * none pending. A marker number behind the list shows that reading took exactly the list's length.
 * Failures are checked by what they leave: log lines, news for the player and the number of
 * signals.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "gui/jorwin.h"
#include "jormesg.h"
#include "obj/signal.h"
#include "obj/sign_world.h"
#include "old_blockmanager.h"
#include "../fuzz/old_blocks_stream.h"
#include "test_objects.h"
#include "utils/log_capture.h"

namespace {
using half_t = old_half_signal_t;

// Writes an old block list of the given blocks in that savegame version, then the marker 4711.
void write_blocks(const std::string& path, const char* version,
                  const std::vector<std::vector<half_t>>& blocks) {
    // A failed ASSERT here leaves just this function; the caller goes on and fails at its own
    // checks.
    loadsave_t f;
    ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
    write_old_blocks(f, blocks);
    sint32 marker = 4711;
    f.rdwr_long(marker);
    ASSERT_EQ(f.close(), nullptr);
}

// The track runs north to south from (2,1) to (2,4), and "block" is the signal type set up for it.
// A test that needs another type adds it itself.
class old_blocks_test : public sign_world_test {
protected:
    void SetUp() override {
        sign_world_test::SetUp();
        for (sint16 y = 1; y <= 4; y++) build(rail, 2, y, ribi_t::northsouth);
        add_sign({.name = "block", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt});
    }
    // News of problems open windows.
    void TearDown() override {
        destroy_all_win(true);
        sign_world_test::TearDown();
    }
    // Reads the list (checking that the marker follows) and converts it.
    void load(const char* version, const std::vector<std::vector<half_t>>& blocks, bool convert = true) {
        temp_save_t file("blocks");
        write_blocks(file.path, version, blocks);
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(file.path.c_str()));
        old_blockmanager_t::rdwr(world.get(), &f);
        sint32 marker = 0;
        f.rdwr_long(marker);
        EXPECT_EQ(marker, 4711) << "the list is read exactly";
        EXPECT_FALSE(f.is_error());
        f.close();
        if (convert) old_blockmanager_t::finish_rd(world.get());
    }
    signal_t* signal_at(sint16 x, sint16 y) const {
        return static_cast<signal_t*>(ground(x, y)->suche_obj(obj_t::signal));
    }
    int signal_count() const {
        int n = 0;
        for (sint16 y = 1; y <= 4; y++) n += signal_at(2, y) != nullptr;
        return n;
    }
    std::string news() const {
        std::string s;
        const message_t* msg = world->get_message();
        // The bar after each message keeps their number and order visible in one string.
        for (uint32 i = 0; i < msg->get_count(); i++) s += std::string(msg->get_message(i).msg) + "|";
        return s;
    }
    koord3d p(sint16 y) const { return at(2, y); }
};
} // namespace

// At version 0.89.0 rdwr must read nothing, or it would swallow the marker, which is all that the
// file holds.
TEST_F(old_blocks_test, newer_savegames_hold_no_block_list) {
    temp_save_t file("blocks");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", "0.89.0"));
        sint32 marker = 4711;
        f.rdwr_long(marker);
        ASSERT_EQ(f.close(), nullptr);
    }
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(file.path.c_str()));
    old_blockmanager_t::rdwr(world.get(), &f);
    EXPECT_EQ(old_blockmanager_t::get_pending_count(), 0u);
    sint32 marker = 0;
    f.rdwr_long(marker);
    EXPECT_EQ(marker, 4711);
    f.close();
    old_blockmanager_t::finish_rd(world.get());
    EXPECT_EQ(signal_count(), 0);
}

TEST_F(old_blocks_test, pairs_become_one_signal) {
    struct {
        const char* version;
        bool partner_blockend;
        sint16 at_y;
        ribi_t::ribi dir;
    } const cases[] = {
        // Neither a block end: on the tile of the half taken first, facing both ways.
        {"0.88.5", false, 2, ribi_t::northsouth},
        {"0.88.3", false, 2, ribi_t::northsouth},
        // The partner ends the block: on the partner's tile, facing the first half's way.
        {"0.88.5", true, 3, ribi_t::south},
    };
    for (const auto& c : cases) {
        // The list is built front first: the half written last is taken first.
        load(c.version, {{{p(3), ribi_t::north, c.partner_blockend}, {p(2), ribi_t::south}}});
        EXPECT_EQ(old_blockmanager_t::get_pending_count(), 0u);
        // Two halves must not leave two signals, so the count is checked as well as the place.
        EXPECT_EQ(signal_count(), 1) << c.version;
        signal_t* sig = signal_at(2, c.at_y);
        ASSERT_NE(sig, nullptr) << c.version;
        EXPECT_EQ(sig->get_dir(), c.dir);
        EXPECT_EQ(sig->get_state(), roadsign_t::rot);
        EXPECT_STREQ(sig->get_desc()->get_name(), "block");
        // Clears the track for the next case, which would otherwise count this signal too.
        ground(2, c.at_y)->delete_obj(sig);
    }
    EXPECT_EQ(world->get_message()->get_count(), 0u);
}

// The half faces east, but the track runs north and south, and no signal gets placed. The player
// gets two messages, one with the place and one without, and the log counts the single half as a
// failed pair.
TEST_F(old_blocks_test, an_unpaired_block_end_is_reported) {
    // Has to exist before the load to catch its lines.
    log_capture_t log;
    load("0.88.5", {{{p(2), ribi_t::east, true}}});
    EXPECT_EQ(signal_count(), 0);
    EXPECT_EQ(news(), "Error restoring old signal near (2,2)!|Orphan signal during loading!|");
    const std::string text = log.text();
    EXPECT_NE(text.find("old signal near (2,2) is unpaired!"), std::string::npos);
    EXPECT_NE(text.find("could not restore old signal near (2,2), dir=0"), std::string::npos);
    EXPECT_NE(text.find("failed on 1 signal pairs."), std::string::npos);
}

// Not a block end: the half at (2,2) faces south, so the signal stands one tile on, at (2,3). The
// missing partner is still news, but without the restore error.
TEST_F(old_blocks_test, an_unpaired_half_signal_faces_its_own_direction) {
    load("0.88.5", {{{p(2), ribi_t::south}}});
    signal_t* sig = signal_at(2, 3);
    ASSERT_NE(sig, nullptr) << "on the neighbour it faces";
    EXPECT_EQ(sig->get_dir(), ribi_t::south);
    EXPECT_EQ(news(), "Orphan signal during loading!|");
}

// An ordinary signal type must not stand in for a missing pre-signal type: with "block" alone the
// pair is lost. Once "pre" is added, the same pair loads.
TEST_F(old_blocks_test, pre_signals_need_a_track_pre_signal_type) {
    const std::vector<std::vector<half_t>> pair = {{{p(3), ribi_t::north, false, obj_t::old_presignal},
                                                    {p(2), ribi_t::south, false, obj_t::old_presignal}}};
    log_capture_t log;
    load("0.88.5", pair);
    EXPECT_EQ(signal_count(), 0);
    EXPECT_NE(log.text().find("no roadsign for way 10 with type 2 found!"), std::string::npos);
    EXPECT_EQ(news(), "Error restoring old signal near (2,2)!|");

    add_sign({.name = "pre", .flags = roadsign_desc_t::SIGN_PRE_SIGNAL, .wt = track_wt});
    load("0.88.5", pair);
    ASSERT_NE(signal_at(2, 2), nullptr);
    EXPECT_STREQ(signal_at(2, 2)->get_desc()->get_name(), "pre");
}

// The file ends after two numbers, the first of them a count of 0x7FFFFFFF. The reader has to stop
// at the stream error; going by the count would keep it looping for some two thousand million
// rounds.
TEST_F(old_blocks_test, a_cut_list_stops_with_a_stream_error) {
    temp_save_t file("blocks");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", "0.88.5"));
        sint32 b = 0x7FFFFFFF, n = 3;
        f.rdwr_long(b);
        f.rdwr_long(n);
        ASSERT_EQ(f.close(), nullptr);
    }
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(file.path.c_str()));
    old_blockmanager_t::rdwr(world.get(), &f);
    EXPECT_TRUE(f.is_error());
    f.close();
    // Called as after a good load: a broken list must leave nothing for it to build.
    old_blockmanager_t::finish_rd(world.get());
    EXPECT_EQ(old_blockmanager_t::get_pending_count(), 0u);
    EXPECT_EQ(signal_count(), 0);
}
