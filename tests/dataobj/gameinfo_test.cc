/*
 * Checks the summary of a running game that gameinfo_t collects from a world. One test builds it
 * from a prepared map with two players, saves it as binary and as XML and compares what the
 * reading constructor gets back. The others check which network clients are counted and how the
 * name of the pak set is chosen.
 */
#include "dataobj/gameinfo.h"

#include "boden/boden.h"
#include "boden/wasser.h"
#include "display/colors.h"
#include "network/network_socket_list.h"
#include "network/socket_list_kit.h"
#include "network/socket_info.h"
#include "player/jorplay.h"
#include "test_objects.h"

#include <sys/socket.h>

namespace {

TEST(gameinfo, BuiltFromTheWorldAndRoundTrips) {
    karte_t world;
    world.init_tiles(64, 64);
    world.set_date(1950, 4, 1);
    world.get_settings().set_freeplay(true);
    world.set_finance_history_month(1, karte_t::WORLD_PAS_RATIO, 123);
    // The western half is water and the eastern half is land, so the map samples at x = 0 and x =
    // 40 further down cover one tile of each. The casts give both branches of the conditional the
    // common type it needs.
    for (sint16 y = 0; y < 64; y++)
        for (sint16 x = 0; x < 64; x++)
            world.access(koord(x, y))
                ->kartenboden_setzen(x < 32 ? (grund_t*)new wasser_t(koord3d(x, y, -2))
                                            : (grund_t*)new boden_t(koord3d(x, y, 3), slope_t::flat),
                                     true);
    auto* human = new player_t(0);
    auto* locked = new player_t(1);
    // One byte other than zero is enough for the password to count as set.
    locked->access_password_hash().hash[7] = 1;
    world.set_player(0, human);
    world.set_player(1, locked);

    gameinfo_t info(&world);
    EXPECT_EQ(info.get_size_x(), 64);
    EXPECT_EQ(info.get_player_type(0), 1);
    // The set password adds the bit 0x80 to the player type: 0x01 | 0x80 = 0x81. Slot 2 has no
    // player and reports 0.
    EXPECT_EQ(info.get_player_type(1), 0x81);
    EXPECT_EQ(info.get_player_type(2), 0);
    EXPECT_EQ(info.get_total_pass_transported(), 123);
    EXPECT_EQ(info.get_current_year(), 1950u);
    EXPECT_EQ(info.get_current_month(), 4u);
    EXPECT_EQ(info.get_game_engine_revision(), 8794u);

    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        temp_save_t file(mode == loadsave_t::xml ? "xml" : "bin");
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(file.path.c_str(), mode, "pak/", "0.120.8.22"));
            info.rdwr(&f);
            // The file must be complete before the reader opens the same path; nullptr means that
            // closing met no error.
            ASSERT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(file.path.c_str()));
        gameinfo_t back(&f);
        EXPECT_FALSE(f.is_error());
        EXPECT_EQ(back.get_size_y(), 64);
        EXPECT_TRUE(back.is_freeplay());
        EXPECT_EQ(back.get_player_type(1), 0x81);
        EXPECT_EQ(back.get_total_pass_transported(), 123);
        EXPECT_STREQ(back.get_pak_name(), info.get_pak_name());
        EXPECT_TRUE(back.get_pakset_checksum() == info.get_pakset_checksum());
        // The summary built from the world is read here as palette indices and the loaded one as
        // RGB colours, so the index has to be converted before the two can be compared.
        for (int i : {0, 40})
            EXPECT_EQ(back.get_map().at(i, 5), color_idx_to_rgb(info.get_map_idx().at(i, 5)));
    }
}

TEST(gameinfo, CountsOnlyThePlayingClientsOfTheSocketList) {
    karte_t world;
    world.init_tiles(4, 4);
    // The socket list is static and outlives a test, so it is emptied before and after use.
    socket_list_t::reset();
    // Real sockets: the list closes them when its slots are reset.
    const uint32 joining = socket_list_t::add_client(socket(AF_INET, SOCK_STREAM, 0));
    const uint32 playing = socket_list_t::add_client(socket(AF_INET, SOCK_STREAM, 0));
    const uint32 left = socket_list_t::add_client(socket(AF_INET, SOCK_STREAM, 0));
    socket_list_t::change_state(playing, socket_info_t::playing);
    socket_list_t::change_state(left, socket_info_t::has_left);
    // Of the three clients one has not reached the playing state and one has left, which leaves 1.
    // Each check builds a new gameinfo_t to take the count afresh.
    EXPECT_EQ(gameinfo_t(&world).get_clients(), 1);
    socket_list_t::change_state(joining, socket_info_t::playing);
    EXPECT_EQ(gameinfo_t(&world).get_clients(), 2);
    socket_list_t::reset();
    EXPECT_EQ(gameinfo_t(&world).get_clients(), 0);
    socket_list_kit::forget_left_clients();
}

TEST(gameinfo, PakNameFallsBackToTheFolder) {
    EXPECT_EQ(gameinfo_t::pak_name_from("Made by us", "pak64/"), "Made by us");
    // The text "None", an empty name and a null pointer are all treated as no name. The folder
    // then stands in without its trailing slash, "pak64/" becoming "pak64".
    EXPECT_EQ(gameinfo_t::pak_name_from("None", "pak64/"), "pak64");
    EXPECT_EQ(gameinfo_t::pak_name_from("", "pak64/"), "pak64");
    EXPECT_EQ(gameinfo_t::pak_name_from(nullptr, "pak64/"), "pak64");
}

} // namespace
