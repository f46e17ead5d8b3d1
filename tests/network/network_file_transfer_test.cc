// Files over a connection: announced by a game command and followed by exactly their bytes;
// an incomplete or oversized file is refused and nothing of it stays. And the game-info
// query answered once by a server, which closes the connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "dataobj/environment.h"
#include "dataobj/gameinfo.h"
#include "loopback_server_fixture.h"
#include "network/network_file_transfer.h"
#include "network/network_join.h"
#include "network/nwc_game.h"
#include "network/nwc_gameinfo.h"

namespace fs = std::filesystem;

namespace {

// Only builds a path and creates nothing. The process id keeps test processes that run at the same
// time from using each other's files.
std::string scratch(const char* name) {
    return ::testing::TempDir() + "file_transfer_" + std::to_string(getpid()) + "_" + name;
}

TEST(network_file_transfer, receives_exactly_the_announced_bytes) {
    const std::string out = scratch("in.sve");
    struct row_t {
        const char* what;
        std::string sent;
        // The announced length is independent of what is sent: the third row announces 1000 bytes
        // and sends 500, while the fourth sends all 100 but is over the limit of 99.
        sint64 length;
        uint32 limit;
        bool ok;
    } rows[] = {
        {"all bytes", std::string(10000, 'x'), 10000, 1u << 30, true},
        {"nothing announced", "", 0, 1u << 30, true},
        {"the sender stops half-way", std::string(500, 'y'), 1000, 1u << 30, false},
        {"beyond the size limit", std::string(100, 'z'), 100, 99, false},
    };
    // The limit is a global that other tests read too, so it is put back after the last row.
    const uint32 saved_limit = network_max_file_size;
    for (const row_t& row : rows) {
        network_max_file_size = row.limit;
        tcp_pair_kit::pair_t wire;
        ASSERT_TRUE(wire.ok());
        // Sending runs on its own thread so that the receiver reads meanwhile and neither side has
        // to wait for buffer room. One send may take only part of the data, hence the loop.
        // MSG_NOSIGNAL turns a closed receiver into an error return instead of a signal that would
        // end the test process.
        std::thread sender([&] {
            size_t at = 0;
            while (at < row.sent.size()) {
                const ssize_t n = ::send(wire.a, row.sent.data() + at, row.sent.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += (size_t)n;
            }
            // Closing the sending half gives the receiver an end of stream. Without it the
            // half-way row would look like a slow sender, not one that has stopped.
            shutdown(wire.a, SHUT_WR);
        });
        const char* err = network_receive_file(wire.b, out.c_str(), row.length, 10000);
        sender.join();
        if (row.ok) {
            EXPECT_EQ(err, nullptr) << row.what;
            // For an announced length of 0 only the success is checked, not whether an empty file
            // was created.
            if (row.length > 0) {
                EXPECT_EQ(fs::file_size(out), (uintmax_t)row.length) << row.what;
            }
        } else {
            EXPECT_STREQ(err, "Not enough bytes transferred") << row.what;
            EXPECT_FALSE(fs::exists(out)) << row.what << ": nothing of it stays";
        }
        // Removing the file after each row means that a file found in the next row can only come
        // from that row. Removing a missing file is no error.
        fs::remove(out);
    }
    network_max_file_size = saved_limit;
}

class network_send_file_test : public loopback_server_test_t {};

TEST_F(network_send_file_test, announces_and_sends_the_file) {
    const std::string file = scratch("out.sve");
    // The temporary stream is closed at the end of this statement, so all 3000 bytes are in the
    // file before it is sent.
    std::ofstream(file, std::ios::binary) << std::string(3000, 'q');
    EXPECT_EQ(network_send_file(client_slot, file.c_str()), nullptr);
    std::unique_ptr<network_command_t> announce = on_client();
    ASSERT_TRUE(announce);
    ASSERT_EQ(announce->get_id(), network_command_t::NWC_GAME);
    EXPECT_EQ(static_cast<nwc_game_t*>(announce.get())->len, 3000u);
    const std::string in = scratch("back.sve");
    // The announcement and the raw bytes share one connection, so the command has to be taken off
    // first; what is left in the stream is the file.
    EXPECT_EQ(network_receive_file(client, in.c_str(), 3000, 10000), nullptr);
    EXPECT_EQ(fs::file_size(in), 3000u);
    fs::remove(in);
    fs::remove(file);

    EXPECT_STREQ(network_send_file(client_slot, scratch("missing.sve").c_str()), "Could not open file");
    std::ofstream(file, std::ios::binary) << "x";
    // An index past the end of the socket list has no client. The file exists here, so the error
    // can only be about the connection.
    EXPECT_STREQ(network_send_file(socket_list_t::get_count() + 3, file.c_str()),
                 "Client closed connection during transfer");
    fs::remove(file);
}

// A file goes out in runs of blocks per send: lengths around one run and over several arrive
// byte for byte, the last run short.
TEST_F(network_send_file_test, files_of_many_blocks_arrive_byte_for_byte) {
    const std::string file = scratch("big.sve"), in = scratch("big_back.sve");
    // 64512 is 63 blocks of 1024 bytes, tried with one byte less and one more. 200000 is three
    // such runs and 6464 bytes over.
    for (const size_t length :
         {size_t(1023), size_t(64511), size_t(64512), size_t(64513), size_t(200000), size_t(3u << 20)}) {
        SCOPED_TRACE(length);
        std::string bytes(length, '\0');
        // The added i / 1024 shifts the pattern from block to block: byte 0 is 0 and byte 1024 is
        // 119. Blocks swapped, lost or sent twice therefore show up unless they lie a multiple of
        // 251 blocks apart.
        for (size_t i = 0; i < length; i++) bytes[i] = (char)((i * 31 + i / 1024) % 251);
        std::ofstream(file, std::ios::binary) << bytes;
        uint32 announced = 0;
        // A null result means success, so this starts as a text: if the thread returns early, the
        // check below fails. Both variables are read only after the join and need no lock.
        const char* received = "not run";
        // The client takes the file while the server sends it, as a joining machine does.
        std::thread client_side([&] {
            std::unique_ptr<network_command_t> announce = on_client();
            if (!announce || announce->get_id() != network_command_t::NWC_GAME) return;
            announced = static_cast<nwc_game_t*>(announce.get())->len;
            received = network_receive_file(client, in.c_str(), announced, 10000);
        });
        const char* sent = network_send_file(client_slot, file.c_str());
        client_side.join();
        EXPECT_EQ(sent, nullptr);
        EXPECT_EQ(announced, (uint32)length);
        EXPECT_EQ(received, nullptr);
        std::ifstream back_file(in, std::ios::binary);
        const std::string back((std::istreambuf_iterator<char>(back_file)), std::istreambuf_iterator<char>());
        // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of up to 3 MiB.
        EXPECT_TRUE(back == bytes) << "the bytes differ";
        fs::remove(in);
    }
    fs::remove(file);
}

TEST_F(network_send_file_test, a_game_info_query_is_answered_once) {
    const char* saved_dir = env_t::user_dir;
    const std::string dir = scratch("user/");
    fs::create_directories(dir);
    // This points into the text of dir, so dir must stay alive and unchanged until the old pointer
    // is put back.
    env_t::user_dir = dir.c_str();
    nwc_gameinfo_t query;
    std::unique_ptr<network_command_t> got = arrive(query);
    ASSERT_TRUE(got);
    // The socket is noted before execute, which closes the connection, so that the list can be
    // asked about it afterwards.
    const SOCKET s = got->get_sender();
    EXPECT_TRUE(got->execute(&world));
    EXPECT_FALSE(socket_list_t::has_client(s)) << "a query connection gets one answer";
    EXPECT_FALSE(fs::exists(dir + "serverinfo.sve"));
    std::unique_ptr<network_command_t> answer = on_client();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->get_id(), network_command_t::NWC_GAMEINFO);
    const uint32 len = static_cast<nwc_gameinfo_t*>(answer.get())->len;
    EXPECT_GT(len, 0u);
    const std::string in = dir + "info.sve";
    EXPECT_EQ(network_receive_file(client, in.c_str(), len, 10000), nullptr);
    loadsave_t file;
    ASSERT_TRUE(file.rd_open(in.c_str()));
    // The info is read out of the open save, so the file is closed only after this.
    gameinfo_t info(&file);
    file.close();
    EXPECT_EQ(info.get_size_x(), 8);
    env_t::user_dir = saved_dir;
    fs::remove_all(dir);
}

} // namespace
