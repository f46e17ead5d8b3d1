/*
 * Drives the world's player slots through filling, removal, switching and password storage, and
 * checks both the slot contents and what the user is told. The fixture gives each test a small map
 * that already has a company in slot 0. Calls within a test build on one another, so a slot filled
 * or emptied by one step decides the outcome of a later one. Messages are checked through their
 * text or through a change in the number of open windows.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "jorworld.h"
#include "world_fixture.h"

namespace {

class world_player_test : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(4, 4);
    }
    void TearDown() override {
        destroy_all_win(true);
        world_test_t::TearDown();
    }
};

// The rows run in order on one world: the third is refused just because the second has filled slot
// 2.
TEST_F(world_player_test, SlotsAreFilledByType) {
    struct {
        uint8 slot, type;
        const char* err;
        int ai_id; // -1: slot stays empty
    } cases[] = {
        {0, player_t::HUMAN, "Id invalid/already in use!", player_t::HUMAN}, // the map's own
        {2, player_t::HUMAN, nullptr, player_t::HUMAN},
        {2, player_t::HUMAN, "Id invalid/already in use!", player_t::HUMAN},
        {15, player_t::HUMAN, "Id invalid/already in use!", -1},
        {7, player_t::EMPTY, nullptr, -1},
        {3, player_t::AI_GOODS, nullptr, player_t::AI_GOODS},
        {4, player_t::AI_PASSENGER, nullptr, player_t::AI_PASSENGER},
        {5, player_t::AI_SCRIPTED, nullptr, player_t::AI_SCRIPTED},
        {6, 9, "Unknown AI type!", -1},
    };
    for (auto c : cases) {
        const char* err = world.init_new_player(c.slot, c.type);
        // A refusal must also leave the slot as it was, so rows with an error can still expect a
        // company, as slot 0 does.
        if (c.err) {
            EXPECT_STREQ(err, c.err) << "slot " << (int)c.slot;
        } else {
            EXPECT_EQ(err, nullptr) << "slot " << (int)c.slot;
            EXPECT_EQ(world.get_settings().get_player_type(c.slot), c.type);
        }
        player_t* p = world.get_player(c.slot);
        if (c.ai_id < 0) {
            EXPECT_EQ(p, nullptr) << "slot " << (int)c.slot;
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->get_ai_id(), c.ai_id);
            EXPECT_EQ(world.sp2num(p), c.slot);
        }
    }
    // No player maps to 15, the number that init_new_player refuses above, so it cannot be
    // mistaken for a company.
    EXPECT_EQ(world.sp2num(nullptr), 15);
    // Slot 7 was set to EMPTY above, so the world does not hold this player and a plausible number
    // does not help it.
    player_t stranger(7);
    EXPECT_DEATH(world.sp2num(&stranger), "called with an invalid player!");
}

TEST_F(world_player_test, RemovalSparesThePublicServiceAndRefillsSlotZero) {
    // The map may have filled slot 0 already; a refusal does no harm here, so the results are
    // ignored.
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(1, player_t::HUMAN);
    world.init_new_player(3, player_t::HUMAN);
    world.switch_active_player(3, true);
    // Keeping the pointer shows that the same object survives, not a new one put in its place.
    const player_t* pub = world.get_player(1);
    world.remove_player(1);
    EXPECT_EQ(world.get_player(1), pub);
    EXPECT_EQ(world.sp2num(world.get_public_player()), 1);

    world.remove_player(0);
    ASSERT_NE(world.get_player(0), nullptr);
    EXPECT_EQ(world.get_player(0)->get_ai_id(), player_t::HUMAN);

    // The active company goes bankrupt: slot 0 takes over and the news is shown.
    const int windows = win_get_open_count();
    world.remove_player(3);
    EXPECT_EQ(world.get_player(3), nullptr);
    EXPECT_EQ(world.get_active_player_nr(), 0);
    // The number and the pointer must move together, or the pointer would still lead to the
    // removed company.
    EXPECT_EQ(world.get_active_player(), world.get_player(0));
    EXPECT_EQ(win_get_open_count(), windows + 1);
}

TEST_F(world_player_test, CompanyChangesAreCheckedBeforeTheyRun) {
    // The fourth argument grants the right to start computer players; the fifth says whether to
    // carry the change out or only check it.
    EXPECT_FALSE(world.change_player_tool(karte_t::new_player, 2, player_t::AI_GOODS, false, true));
    EXPECT_FALSE(world.change_player_tool(karte_t::new_player, 2, 5, true, true));
    EXPECT_FALSE(world.change_player_tool(karte_t::new_player, 15, player_t::HUMAN, true, true));
    // Check only: the answer is yes, yet slot 2 stays empty and can still be filled below.
    EXPECT_TRUE(world.change_player_tool(karte_t::new_player, 2, player_t::AI_GOODS, true, false));
    EXPECT_EQ(world.get_player(2), nullptr);

    EXPECT_TRUE(world.change_player_tool(karte_t::new_player, 2, player_t::AI_GOODS, true, true));
    EXPECT_TRUE(world.get_player(2)->is_active());
    EXPECT_TRUE(world.get_settings().get_player_active(2));
    // A human company needs no such right, but without it starts inactive.
    EXPECT_TRUE(world.change_player_tool(karte_t::new_player, 3, player_t::HUMAN, false, true));
    EXPECT_FALSE(world.get_player(3)->is_active());
    EXPECT_FALSE(world.change_player_tool(karte_t::new_player, 3, player_t::HUMAN, true, true));

    const bool freeplay = world.get_settings().is_freeplay();
    // If this refused call switched the mode too, the next one would switch it back and the
    // comparison below would fail.
    EXPECT_FALSE(world.change_player_tool(karte_t::toggle_freeplay, 0, 0, false, true));
    EXPECT_TRUE(world.change_player_tool(karte_t::toggle_freeplay, 0, 0, true, true));
    EXPECT_NE(world.get_settings().is_freeplay(), freeplay);

    EXPECT_FALSE(world.change_player_tool(karte_t::delete_player, 9, 0, true, true));
    EXPECT_TRUE(world.change_player_tool(karte_t::delete_player, 2, 0, true, true));
    EXPECT_EQ(world.get_player(2), nullptr);
    EXPECT_FALSE(world.change_player_tool(99, 2, 0, true, true));
}

TEST_F(world_player_test, SwitchingWrapsToTheNextCompany) {
    world.init_new_player(3, player_t::HUMAN);
    world.get_player(3)->set_name("Zwei");
    // No slot from 5 upwards is filled, so the search runs past the end and comes round to 0.
    world.switch_active_player(5, true);
    EXPECT_EQ(world.get_active_player_nr(), 0);
    // Slot 2 is empty, so slot 3 is next; with false as second argument the switch is announced.
    world.switch_active_player(2, false);
    EXPECT_EQ(world.get_active_player_nr(), 3);
    ASSERT_GE(world.get_message()->get_count(), 1u);
    EXPECT_STREQ(world.get_message()->get_message(0).msg, "Now active as Zwei.\n");
    EXPECT_EQ(world.get_message()->get_message(0).type, message_t::ai | message_t::local_flag);

    // Where changes are not allowed the game stays with slot 0; asking for slot 0 tells nothing.
    world.init_new_player(1, player_t::HUMAN);
    world.get_player(1)->set_locked(true);
    world.get_settings().set_allow_player_change(0);
    const int windows = win_get_open_count();
    world.switch_active_player(0, true);
    EXPECT_EQ(win_get_open_count(), windows);
    // The refusal opens a window even though the second argument is true.
    world.switch_active_player(2, true);
    EXPECT_EQ(world.get_active_player_nr(), 0);
    EXPECT_EQ(win_get_open_count(), windows + 1);
}

// Slots 0 to 14 each have a record, filled or not. The marks sit in the first and last slot at
// different bytes, so a shifted or swapped record shows.
TEST_F(world_player_test, PasswordHashesTravelAsFifteenRecords) {
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(14, player_t::HUMAN);
    world.get_player(14)->access_password_hash().hash[3] = 42;
    world.get_player(0)->access_password_hash().hash[19] = 7;
    const std::string path = ::testing::TempDir() + "pwd_" + std::to_string(getpid()) + ".sve";
    long sizes[2];
    for (int round = 0; round < 2; round++) {
        loadsave_t file;
        ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", env_t::savegame_version_str));
        // Only the second round has a company in slot 7; equal file sizes then prove that an empty
        // slot takes the same room.
        if (round == 1) world.init_new_player(7, player_t::HUMAN);
        world.rdwr_player_password_hashes(&file);
        // Closing comes before measuring, so that everything written has reached the file.
        ASSERT_EQ(file.close(), nullptr);
        FILE* f = fopen(path.c_str(), "rb");
        fseek(f, 0, SEEK_END);
        sizes[round] = ftell(f);
        fclose(f);
    }
    EXPECT_EQ(sizes[0], sizes[1]);

    // Wiped first, so that the values checked below can only come from the file.
    world.get_player(14)->access_password_hash() = pwd_hash_t();
    world.get_player(0)->access_password_hash() = pwd_hash_t();
    // The file was written with slot 7 filled. Its record must be read past without a company to
    // take it, or slot 14 would get the wrong bytes.
    world.remove_player(7);
    loadsave_t file;
    ASSERT_TRUE(file.rd_open(path.c_str()));
    world.rdwr_player_password_hashes(&file);
    file.close();
    remove(path.c_str());
    EXPECT_EQ(world.get_player(14)->get_password_hash().hash[3], 42);
    EXPECT_EQ(world.get_player(0)->get_password_hash().hash[19], 7);

    // The company's own hash stays and the lock follows from it: locked while slot 14 has a hash,
    // open once that is empty and the call is repeated.
    world.clear_player_password_hashes();
    EXPECT_TRUE(world.get_player(14)->is_locked());
    world.get_player(14)->access_password_hash() = pwd_hash_t();
    world.clear_player_password_hashes();
    EXPECT_FALSE(world.get_player(14)->is_locked());
}

} // namespace
