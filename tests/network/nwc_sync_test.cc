// The server's synchronisation: the game file it writes carries no company password digests,
// the digests come back from their own file, which is gone afterwards, and the server runs on
// at the same step with the new map counter. A client that lags behind keeps the commands the
// server already sent for the reloaded world.
#include <gtest/gtest.h>

#include <filesystem>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "generated_world.h"
#include "network/network.h"
#include "network/network_file_transfer.h"
#include "network/nwc_ready.h"
#include "network/nwc_step.h"
#include "network/nwc_sync.h"
#include "player/jorplay.h"
#include "world_save_helper.h"

namespace fs = std::filesystem;

namespace {

class nwc_sync_test : public world_save_test_base_t {
protected:
    nwc_sync_test() : world_save_test_base_t("nwc_sync_") {}
    const char* saved_dir = env_t::user_dir;
    std::string saved_pak = env_t::objfilename;
    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::user_dir = folder.c_str();
        env_t::objfilename = "pak/";
    }
    void TearDown() override {
        env_t::user_dir = saved_dir;
        env_t::objfilename = saved_pak;
        nwc_ready_t::clear_map_counters();
        world_save_test_base_t::TearDown();
    }
};

TEST_F(nwc_sync_test, the_game_file_carries_no_digests_and_the_server_keeps_them) {
    generated_world::make(world, 16, 16);
    become_server();
    world.network_game_set_pause(false, 120);
    pwd_hash_t secret;
    secret.hash[0] = 0x5A;
    world.get_player(0)->access_password_hash() = secret;

    nwc_sync_t sync(121, world.get_map_counter(), 0xFFFFFFFFu, 999);
    sync.do_command(&world);

    EXPECT_EQ(world.get_sync_steps(), 120u);
    EXPECT_EQ(world.get_map_counter(), 999u);
    EXPECT_EQ(nwc_ready_t::get_map_counters()[0], 999u);
    EXPECT_TRUE(world.get_player(0)->get_password_hash() == secret) << "read back from its own file";
    EXPECT_FALSE(fs::exists(folder + "server13353-pwdhash.sve")) << "the digests do not stay on disk";

    // The file that a newcomer gets has the company without password.
    const std::string sent = folder + "server13353-network.sve";
    ASSERT_TRUE(fs::exists(sent));
    env_t::networkmode = false;
    network_server_port = 0;
    ASSERT_TRUE(world.load(sent.c_str()));
    ASSERT_TRUE(world.get_player(0));
    EXPECT_TRUE(world.get_player(0)->get_password_hash().empty());
}

TEST_F(nwc_sync_test, a_lagging_client_keeps_the_commands_already_sent_for_the_reloaded_world) {
    generated_world::make(world, 16, 16);
    env_t::networkmode = true;
    world.network_game_set_pause(false, 120);
    const uint32 old_map = world.get_map_counter();
    // Received before the client reached the synchronisation: the server's steps after its
    // reload carry the new map counter, a stale one the old.
    karte_t::command_queue_append(new nwc_step_t(125, 999));
    karte_t::command_queue_append(new nwc_step_t(123, old_map));
    karte_t::command_queue_append(new nwc_step_t(130, 999));

    nwc_sync_t sync(121, old_map, 0xFFFFFFFFu, 999);
    sync.do_command(&world);

    EXPECT_TRUE(env_t::networkmode);
    EXPECT_EQ(world.get_map_counter(), 999u);
    EXPECT_TRUE(fs::exists(folder + "client0-network.sve"));
    const vector_tpl<network_world_command_t*> kept = karte_t::take_queued_commands(999);
    ASSERT_EQ(kept.get_count(), 2u);
    EXPECT_EQ(kept[0]->get_sync_step(), 125u);
    EXPECT_EQ(kept[1]->get_sync_step(), 130u);
    for (network_world_command_t* nwc : kept) delete nwc;
    EXPECT_EQ(karte_t::get_next_command_step(), 0xFFFFFFFFu) << "the old map's command is gone";
}

} // namespace
