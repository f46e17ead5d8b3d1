// Chat, company changes and company passwords as the server judges them: a server in this
// process on the loopback, raw client connections that send the commands, and what the server
// relays, answers, logs and changes.
#include <string>

#include "display/colors.h"
#include "gui/jorwin.h"
#include "jormesg.h"
#include "jorticker.h"
#include "jorworld.h"
#include "loopback_server_fixture.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_chat.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_nick.h"
#include "network/nwc_service.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/log_capture.h"

namespace {

// Twenty consecutive byte values from the seed on, so digest_of(10) holds 10 to 29. Digests with
// different seeds differ in every byte, which makes 10 and 11 a right and a wrong password.
pwd_hash_t digest_of(uint8 seed) {
    pwd_hash_t h;
    for (uint8 i = 0; i < 20; i++) h.hash[i] = (uint8)(seed + i);
    return h;
}

class nwc_chat_company_test : public loopback_server_test_t {
protected:
    // Stays -1 until connect_second() is called, which tells TearDown whether there is a
    // descriptor to close.
    int second = -1;
    uint32 second_slot = 0;

    void SetUp() override {
        loopback_server_test_t::SetUp();
        // Company 1 exists in every world; 2 and 5 are there to be talked for and locked.
        world.init_new_player(2, player_t::HUMAN);
        world.init_new_player(5, player_t::HUMAN);
        // The base SetUp has already connected the first client and stored its slot number. The
        // name and state are written straight into the server's slot, so no join or rename
        // commands are needed.
        socket_info_t& slot = socket_list_t::get_client(client_slot);
        slot.nickname = "Bo";
        socket_list_t::change_state(client_slot, socket_info_t::playing);
    }
    void TearDown() override {
        if (second >= 0) close(second);
        // Chat lines reach the ticker and may open news windows.
        destroy_all_win(true);
        process_kill_list();
        ticker::clear_messages();
        loopback_server_test_t::TearDown();
    }
    socket_info_t& first() { return socket_list_t::get_client(client_slot); }

    // A second raw client, playing, with its own name.
    void connect_second(const char* name) {
        // connect_client() works on the members client and client_slot. They are saved, used for
        // the new connection and put back, so that the rest of the test still finds the first
        // client in them.
        const int keep = client;
        const uint32 keep_slot = client_slot;
        client = -1;
        connect_client();
        second = client;
        second_slot = client_slot;
        client = keep;
        client_slot = keep_slot;
        socket_list_t::get_client(second_slot).nickname = name;
        socket_list_t::change_state(second_slot, socket_info_t::playing);
    }
    // The next command on fd that this process can read, within ms (a distributed company
    // change does not read here: only a client may take the server's copies).
    static std::unique_ptr<network_command_t> next_on(int fd, int ms = 2000) {
        // At most 20 packets are looked at, and the time limit applies to each of them, so the
        // whole call can take longer than ms.
        for (int i = 0; i < 20; i++) {
            // The packet is deleted here just when it never became complete. Once it is given to
            // read_from_packet() this helper does not touch it again.
            auto* p = new packet_t(fd);
            tcp_pair_kit::wait_until([&] { return p->is_ready() || p->has_failed(); }, [&] { p->recv(); },
                                     ms);
            if (!p->is_ready()) {
                delete p;
                // Null means that nothing complete came in time or that the connection failed.
                // Tests use it to show that the server stayed silent.
                return nullptr;
            }
            if (network_command_t* nwc = network_command_t::read_from_packet(p))
                return std::unique_ptr<network_command_t>(nwc);
        }
        return nullptr;
    }
    // The next command of that id on fd, skipping others.
    static std::unique_ptr<network_command_t> next_of(int fd, uint16 id, int ms = 2000) {
        for (int i = 0; i < 20; i++) {
            std::unique_ptr<network_command_t> got = next_on(fd, ms);
            // Returns both on a match and on null, so silence ends the search at once. A command
            // with another id is freed when got leaves its scope.
            if (!got || got->get_id() == id) return got;
        }
        return nullptr;
    }
    // Sends a request on the first client's connection and lets the server execute it.
    void serve(network_command_t& request, int fd = -1) {
        // What the server queued for itself comes first, as in its main loop.
        run_own_queue();
        // arrive() sends on the member client, so the member is switched to fd for the call and
        // restored before any check can return.
        const int keep = client;
        if (fd >= 0) client = fd;
        std::unique_ptr<network_command_t> got = arrive(request);
        client = keep;
        // A failed assertion leaves this helper only; the calling test carries on.
        ASSERT_TRUE(got);
        // True means the command is finished and the unique_ptr frees it. On false it has been
        // kept for later, so the pointer is released; freeing it here would leave the keeper with
        // a dangling pointer.
        if (got->execute(&world)) return;
        got.release();
    }
    // Runs what the server queued for itself (the distributed company changes, its own answers).
    int run_own_queue() {
        int ran = 0;
        while (network_command_t* c = network_get_received_command()) {
            // A world command normally waits for its sync step. Here do_command() is called at
            // once, so its effect is there when the function returns.
            if (auto* w = dynamic_cast<network_world_command_t*>(c)) {
                w->do_command(&world);
            } else {
                c->execute(&world);
            }
            delete c;
            ran++;
        }
        // Drops what is still scheduled, so that it cannot take effect during a later check.
        karte_t::clear_command_queue();
        return ran;
    }
    // Index 0 is the newest entry. The pointer refers into the message list and must not be used
    // after the list is cleared.
    const message_t::node* newest_message() {
        return world.get_message()->get_count() ? &world.get_message()->get_message(0) : nullptr;
    }
    std::unique_ptr<nwc_auth_player_t> auth(uint8 nr, const pwd_hash_t& h, int fd) {
        nwc_auth_player_t request;
        request.player_nr = nr;
        request.hash = h;
        serve(request, fd);
        // Takes the first authentication message on fd, so an earlier notice that is still unread
        // there would be mistaken for the answer.
        std::unique_ptr<network_command_t> answer = next_of(fd, network_command_t::NWC_AUTH_PLAYER);
        // The cast is valid because next_of() compared the id. Null passes through, which is why
        // the tests assert the result before using it.
        return std::unique_ptr<nwc_auth_player_t>(static_cast<nwc_auth_player_t*>(answer.release()));
    }
};

// Company 15 stands for no company. Numbers without a company behind them, such as 9 and the
// negative -3, give the same plain line, so they must never reach a lookup of name or colour. A
// destination adds the arrow and the local flag.
TEST_F(nwc_chat_company_test, TheFourFormatsWithTheirColourAndType) {
    const std::string company = world.get_player(2)->get_name();
    struct row_t {
        const char* destination;
        sint8 player_nr;
        std::string text;
        uint16 type;
    } rows[] = {
        {nullptr, 15, "Ada: hi", message_t::chat},
        {nullptr, 2, "Ada <" + company + ">: hi", message_t::chat},
        {"Bo", 15, "Ada --> Bo: hi", message_t::chat | message_t::local_flag},
        {"Bo", 2, "Ada <" + company + "> --> Bo: hi", message_t::chat | message_t::local_flag},
        {nullptr, 9, "Ada: hi", message_t::chat},
        {nullptr, -3, "Ada: hi", message_t::chat},
    };
    for (const row_t& row : rows) {
        nwc_chat_t chat("hi", row.player_nr, "Ada", row.destination);
        chat.add_message(&world);
        const message_t::node* shown = newest_message();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::string(shown->msg), row.text);
        EXPECT_EQ(shown->type, row.type) << row.text;
        // Only the lines spoken for company 2 take that company's colour; the other rows share
        // index 215.
        const uint8 index = row.player_nr == 2 ? world.get_player(2)->get_player_color1() : 215;
        EXPECT_EQ(shown->color, (uint32)color_idx_to_rgb(index)) << row.text;
        // Each row starts with an empty list, so newest_message() cannot return the line of the
        // row before.
        world.get_message()->clear();
    }
}

TEST_F(nwc_chat_company_test, ALockedCompanyIsDroppedAndTheServersNameIsUsed) {
    // 1 << 5 opens company 5 alone. The first chat claims company 3, whose bit is not set, and is
    // relayed as 15; the later one claims 5 and keeps it.
    first().player_unlocked = 1u << 5;
    log_capture_t log(3);
    // The name in the packet is the client's own claim. The relayed line must carry "Bo", the
    // nickname in the server's slot for this connection.
    nwc_chat_t chat("as three", 3, "Mallory");
    serve(chat);
    // The relay is queued per client, so the queues have to be processed before anything can be
    // read on the socket.
    network_process_send_queues(100);
    std::unique_ptr<network_command_t> relayed = next_of(client, network_command_t::NWC_CHAT);
    ASSERT_TRUE(relayed);
    auto* out = static_cast<nwc_chat_t*>(relayed.get());
    EXPECT_EQ(out->player_nr, 15);
    EXPECT_STREQ(out->clientname.c_str(), "Bo");
    EXPECT_STREQ(out->message.c_str(), "as three");
    ASSERT_NE(newest_message(), nullptr);
    EXPECT_STREQ(newest_message()->msg, "Bo: as three");
    EXPECT_EQ(newest_message()->color, (uint32)color_idx_to_rgb(215));
    const std::string text = log.text();
    EXPECT_NE(text.find("attempt to send message as locked company by client"), std::string::npos);
    EXPECT_NE(text.find("chat," + std::to_string(client_slot) + ",127.0.0.1,Bo,15,,as three"),
              std::string::npos)
        << text;

    // In the name of its own company the line keeps it.
    nwc_chat_t own("as five", 5, "Bo");
    serve(own);
    network_process_send_queues(100);
    relayed = next_of(client, network_command_t::NWC_CHAT);
    ASSERT_TRUE(relayed);
    EXPECT_EQ(static_cast<nwc_chat_t*>(relayed.get())->player_nr, 5);
    // Without a message nothing goes out.
    nwc_chat_t empty(nullptr, 15, "Bo");
    serve(empty);
    network_process_send_queues(100);
    // Both earlier relays have been read off this connection, so a packet arriving now could only
    // come from the empty chat.
    EXPECT_FALSE(next_on(client, 200));
    EXPECT_NE(log.text().find("null message"), std::string::npos);
}

TEST_F(nwc_chat_company_test, PrivateMessagesReachOnlyPlayingClientsOfThatName) {
    connect_second("Cy");
    // Cleared after connecting, so that the count of 0 at the end speaks for the private messages
    // alone.
    world.get_message()->clear();
    log_capture_t log(3);
    struct row_t {
        const char* what;
        const char* to;
        bool cy_gets;
    } rows[] = {
        {"nobody has the name", "Nobody", false},
        {"the server's own name", env_t::nickname.c_str(), false},
        {"to Cy", "Cy", true},
    };
    for (const row_t& row : rows) {
        nwc_chat_t chat("psst", 15, "Bo", row.to);
        serve(chat);
        // No queue is processed before this read, so a private message has to be written to its
        // receiver directly.
        std::unique_ptr<network_command_t> got = next_of(second, network_command_t::NWC_CHAT, 300);
        EXPECT_EQ(got != nullptr, row.cy_gets) << row.what;
        if (got) {
            EXPECT_STREQ(static_cast<nwc_chat_t*>(got.get())->destination.c_str(), "Cy");
            EXPECT_STREQ(static_cast<nwc_chat_t*>(got.get())->clientname.c_str(), "Bo");
        }
        // A relayed public line does come back to its sender, as the test before shows; a private
        // one must not.
        EXPECT_FALSE(next_on(client, 100)) << row.what << ": the sender gets no copy";
    }
    EXPECT_EQ(world.get_message()->get_count(), 0u) << "the server shows no private message";
    EXPECT_NE(log.text().find("private," + std::to_string(client_slot) + ",127.0.0.1,Bo,15,,Cy,psst"),
              std::string::npos);
    // A client that is only connected is not among the receivers.
    socket_list_t::change_state(second_slot, socket_info_t::connected);
    // The name is set again after the change of state, so the state is the one thing left that can
    // keep the message away.
    socket_list_t::get_client(second_slot).nickname = "Cy";
    nwc_chat_t chat("psst", 15, "Bo", "Cy");
    serve(chat);
    EXPECT_FALSE(next_of(second, network_command_t::NWC_CHAT, 200));
}

TEST_F(nwc_chat_company_test, RenamesToTheSameNameOrToAdminChangeNothing) {
    log_capture_t log(3);
    nwc_nick_t same("Bo");
    serve(same);
    nwc_nick_t admin("Admin");
    serve(admin);
    EXPECT_STREQ(first().nickname.c_str(), "Bo");
    // The log is searched after both requests, so it covers the same name and "Admin" alike.
    EXPECT_EQ(log.text().find("namechange"), std::string::npos);
    // serve() empties the server's queue before each request, so this count is about the last one,
    // the rename to "Admin".
    EXPECT_EQ(run_own_queue(), 0) << "no announcement";
    // An accepted name shows that the two requests before were refused for their names and not
    // because renaming fails in general.
    nwc_nick_t fresh("Dee");
    serve(fresh);
    EXPECT_STREQ(first().nickname.c_str(), "Dee");
    EXPECT_NE(log.text().find("namechange," + std::to_string(client_slot) + ",127.0.0.1,Bo,Dee"),
              std::string::npos);
}

// What a digest does depends on the sender. From a client that has the company unlocked it becomes
// the new password and the other clients lose the company; from one that has not, it is compared
// with the stored password.
TEST_F(nwc_chat_company_test, ANewPasswordLocksTheOthersOutAndOnlyTheRightDigestOpens) {
    connect_second("Cy");
    first().player_unlocked = 1u << 2;
    socket_list_t::get_client(second_slot).player_unlocked = 1u << 2;
    // 0x7FFF has bits 0 to 14 set, one for each possible company, so the loss of bit 2 can be seen
    // in the server's slot.
    socket_list_t::get_client(0).player_unlocked = 0x7FFF;
    const pwd_hash_t secret = digest_of(10);
    log_capture_t log(4);
    std::unique_ptr<nwc_auth_player_t> answer = auth(2, secret, client);
    ASSERT_TRUE(answer);
    // 255 names no company: the answer just carries the receiver's unlocked set.
    EXPECT_EQ(answer->player_nr, 255);
    EXPECT_EQ(answer->player_unlocked, 1u << 2) << "the sender keeps it";
    EXPECT_TRUE(world.get_player(2)->get_password_hash() == secret);
    // The lock notice has to be read here. Left on the connection, it would be taken for the
    // answer to the second client's first attempt below.
    std::unique_ptr<network_command_t> told = next_of(second, network_command_t::NWC_AUTH_PLAYER);
    ASSERT_TRUE(told);
    EXPECT_EQ(static_cast<nwc_auth_player_t*>(told.get())->player_unlocked, 0u);
    EXPECT_FALSE(socket_list_t::get_client(0).is_player_unlocked(2)) << "the server's own slot too";
    const std::string text = log.text();
    // The digest is searched as 20 raw bytes with an explicit length, as it is no text. It must
    // not turn up even at this log level.
    EXPECT_EQ(text.find(std::string((const char*)secret.hash, 20)), std::string::npos);

    // A wrong digest keeps the lock, the right one opens it.
    answer = auth(2, digest_of(11), second);
    ASSERT_TRUE(answer);
    // The stored password is unchanged as well, since the right digest still opens the company in
    // the next step.
    EXPECT_EQ(answer->player_unlocked, 0u);
    answer = auth(2, secret, second);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->player_unlocked, 1u << 2);
    // Companies that do not exist or lie above 14 change nothing and are answered.
    answer = auth(7, secret, second);
    // Company 7 was never founded and 200 is beyond the set. The number has to be checked before
    // it is used as a shift count, because shifting a 32-bit value by 200 is undefined in C++. The
    // answer still comes, with the set as it was.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->player_unlocked, 1u << 2);
    answer = auth(200, secret, second);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->player_unlocked, 1u << 2);

    // Clearing the password opens it for every playing client again.
    answer = auth(2, pwd_hash_t(), client);
    ASSERT_TRUE(answer);
    // The empty hash from a client that has the company unlocked removes the password. An open
    // company belongs to everyone, so the server's slot gets its bit back too.
    EXPECT_TRUE(world.get_player(2)->get_password_hash().empty());
    EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(2));
}

// Company 1 is the public service. Holding it unlocked proves nothing while it has no password,
// since then every client has it. Both attempts send digest_of(1), which matches no password in
// use here, so the outcome depends on the guard alone.
TEST_F(nwc_chat_company_test, ThePublicServiceOpensAnyCompanyOnlyWhileItIsGuarded) {
    world.get_player(5)->access_password_hash() = digest_of(50);
    first().player_unlocked = 1u << 1;
    std::unique_ptr<nwc_auth_player_t> answer = auth(5, digest_of(1), client);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->player_unlocked, 1u << 1) << "company 1 has no password of its own";
    world.get_player(1)->access_password_hash() = digest_of(60);
    answer = auth(5, digest_of(1), client);
    ASSERT_TRUE(answer);
    // The set grows from 2 to 2 | 32 = 34.
    EXPECT_EQ(answer->player_unlocked, (1u << 1) | (1u << 5));
    // Company 5 was still locked for the sender when the request came, so the digest served to
    // unlock and was not stored, unlike in the test before.
    EXPECT_TRUE(world.get_player(5)->get_password_hash() == digest_of(50)) << "unlocking sets no password";
}

// These requests are executed without having arrived on a connection, which makes them the
// server's own. They act on slot 0 and on the lock flag of the company itself.
TEST_F(nwc_chat_company_test, TheServersOwnRequestSetsItsLock) {
    socket_list_t::get_client(0).player_unlocked = 0;
    world.get_player(5)->access_password_hash() = digest_of(50);
    world.get_player(5)->set_locked(true);
    // Set beforehand, because even a failed attempt has to clear it: the request has been
    // answered, although the lock stays.
    world.get_player(5)->set_unlock_pending(true);
    // Its hash is left as constructed and so differs from the stored digest.
    nwc_auth_player_t wrong;
    wrong.player_nr = 5;
    wrong.execute(&world);
    EXPECT_TRUE(world.get_player(5)->is_locked());
    EXPECT_FALSE(world.get_player(5)->is_unlock_pending());
    nwc_auth_player_t right;
    right.player_nr = 5;
    right.hash = digest_of(50);
    right.execute(&world);
    EXPECT_FALSE(world.get_player(5)->is_locked());
    EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(5));
}

// A refused request leaves the server's queue empty, an accepted one puts a copy there for
// distribution, and do_command() on that copy makes the change. The rows build on each other:
// companies 5, 6 and 7 are first the object of a refused request and then of an accepted one, so
// their order matters.
TEST_F(nwc_chat_company_test, CompanyChangesNeedTheirRightsAndRecordTheFounder) {
    struct row_t {
        const char* what;
        uint8 cmd;
        uint8 nr;
        // The kind of company when one is founded; the removals pass 0.
        uint16 param;
        // The sender's unlocked set: 1 << 1 stands for the public service, 1 << 5 for company 5.
        uint16 unlocked;
        bool scripted;
        bool goes;
        // A password on the public service.
        bool guarded = false;
    } rows[] = {
        {"a goods company without the public service", karte_t::new_player, 7, player_t::AI_GOODS, 0, false,
         false},
        {"a client's scripted flag is no right", karte_t::new_player, 7, player_t::AI_GOODS, 0, true, false},
        {"a goods company with it", karte_t::new_player, 7, player_t::AI_GOODS, 1u << 1, false, true},
        {"a human company", karte_t::new_player, 8, player_t::HUMAN, 0, false, true},
        {"a taken slot", karte_t::new_player, 2, player_t::HUMAN, 0, false, false},
        {"kind 5", karte_t::new_player, 9, 5, 1u << 1, false, false},
        {"removing another's company", karte_t::delete_player, 5, 0, 1u << 2, false, false},
        {"removing one's own", karte_t::delete_player, 5, 0, 1u << 5, false, true},
        {"removing another's as the open public service", karte_t::delete_player, 6, 0, 1u << 1, false,
         false},
        {"removing another's as the guarded public service", karte_t::delete_player, 6, 0, 1u << 1, false,
         true, true},
        {"freeplay without the public service", karte_t::toggle_freeplay, 0, 0, 0, false, false},
    };
    // Needed for the two removals through the public service. The first is refused and leaves the
    // company in place for the second.
    world.init_new_player(6, player_t::HUMAN);
    for (const row_t& row : rows) {
        first().player_unlocked = row.unlocked;
        // Set again for each row, so a guard from one row does not carry over into the next.
        world.get_public_player()->access_password_hash() = row.guarded ? digest_of(10) : pwd_hash_t();
        log_capture_t log(3);
        // Made with the world's current step and map counter, so that the rights are what decides
        // the row.
        nwc_chg_player_t request(world.get_sync_steps(), world.get_map_counter(), row.cmd, row.nr, row.param,
                                 row.scripted);
        serve(request);
        // serve() emptied the queue before the request, so whatever is found here was caused by
        // this row.
        network_command_t* copy = network_get_received_command();
        EXPECT_EQ(copy != nullptr, row.goes) << row.what;
        if (!copy) continue;
        auto* change = static_cast<nwc_chg_player_t*>(copy);
        EXPECT_FALSE(change->scripted_call) << row.what;
        // The founder travels with the copy and is attached for new companies only; do_command()
        // turns it into the record checked below.
        EXPECT_EQ(change->pending_company_creator != nullptr, row.cmd == karte_t::new_player) << row.what;
        change->do_command(&world);
        delete copy;
        if (row.cmd == karte_t::new_player) {
            ASSERT_NE(world.get_player(row.nr), nullptr) << row.what;
            ASSERT_NE(nwc_chg_player_t::company_creator[row.nr], nullptr) << row.what;
            // The request contains no name, so "Bo" can only come from the slot of the connection
            // that sent it.
            EXPECT_STREQ(nwc_chg_player_t::company_creator[row.nr]->nickname.c_str(), "Bo");
            EXPECT_NE(
                log.text().find("company_creator for " + std::to_string(row.nr) + " is set to 127.0.0.1/Bo"),
                std::string::npos)
                << row.what;
        } else {
            EXPECT_EQ(world.get_player(row.nr), nullptr) << row.what;
        }
        // The new or freed company is open to every playing client, which is told so when its
        // set changed.
        EXPECT_TRUE(first().is_player_unlocked(row.nr)) << row.what;
        std::unique_ptr<network_command_t> told = next_of(client, network_command_t::NWC_AUTH_PLAYER, 300);
        // Founding company 8 with an empty set adds bit 8, so the client is told. Removing company
        // 5 with bit 5 already set changes nothing, and no message may come.
        ASSERT_EQ(told != nullptr, (row.unlocked & (1u << row.nr)) == 0) << row.what;
        if (told) {
            EXPECT_TRUE(static_cast<nwc_auth_player_t*>(told.get())->player_unlocked & (1u << row.nr));
        }
        // Takes away what the change left in the server's own queue, so the next row starts empty.
        run_own_queue();
    }
    world.get_public_player()->access_password_hash() = pwd_hash_t();
    // The server's own removal passes without any unlocked company.
    first().player_unlocked = 0;
    nwc_chg_player_t own(world.get_sync_steps(), world.get_map_counter(), karte_t::delete_player, 2, 0,
                         false);
    // Executed without a connection, so it counts as the server's own. True means the request
    // stays with the caller, here on the stack, and the distributed copy is a separate object to
    // be freed.
    EXPECT_TRUE(own.execute(&world));
    std::unique_ptr<network_command_t> distributed(network_get_received_command());
    ASSERT_TRUE(distributed);
    static_cast<nwc_chg_player_t*>(distributed.get())->do_command(&world);
    EXPECT_EQ(world.get_player(2), nullptr);
}

// The founder and player records are static and outlive a world, so they are set up by hand here
// and have to be gone once the company is removed.
TEST_F(nwc_chat_company_test, ReportsNameFounderAndPlayersAndRemovalForgetsThem) {
    connection_info_t who;
    who.address = net_address_t("10.0.0.9");
    who.nickname = "Founder";
    // a founder an earlier test left there goes first
    nwc_chg_player_t::company_removed(5);
    // The table holds a plain pointer to its own copy of the record; removing the company resets
    // it to null.
    nwc_chg_player_t::company_creator[5] = new connection_info_t(who);
    // Seven players exceed the four that the list of all companies shows, which leaves 7 - 4 = 3
    // for the closing line.
    for (int i = 0; i < 7; i++) {
        connection_info_t player;
        player.address = net_address_t("10.0.0.1");
        player.nickname = ("P" + std::to_string(i)).c_str();
        nwc_chg_player_t::company_active_clients[5].append(player);
    }
    cbuffer_t list, single;
    // Company 15 asks for every company and shortens the player lists; a real number gives that
    // company alone with all its players.
    nwc_service_t::company_report(&world, 15, list);
    nwc_service_t::company_report(&world, 5, single);
    const std::string head = std::string("Company #5: ") + world.get_player(5)->get_name() +
                             "\n    Password: NOT set\n    founded by Founder at 10.0.0.9\n";
    const std::string l = list.get_str(), s = single.get_str();
    const size_t at = l.find(head);
    ASSERT_NE(at, std::string::npos) << l;
    const std::string played = "    played by P0 at 10.0.0.1\n    played by P1 at 10.0.0.1\n"
                               "    played by P2 at 10.0.0.1\n    played by P3 at 10.0.0.1\n";
    // The search starts at the header of company 5, so a match from a block further up cannot
    // satisfy it.
    EXPECT_NE(l.find(played + "    .. and 3 more.\n", at), std::string::npos) << l;
    // Searching backwards from position 0 can match only at the very start, so the single report
    // must begin with this company.
    EXPECT_EQ(s.rfind(head, 0), 0u) << s;
    EXPECT_NE(s.find(played + "    played by P4 at 10.0.0.1\n    played by P5 at 10.0.0.1\n"
                              "    played by P6 at 10.0.0.1\n"),
              std::string::npos)
        << s;
    EXPECT_EQ(s.find("more."), std::string::npos);

    // Removal through the world must reach the static records too, or a company founded later in
    // slot 5 would inherit the old founder and players.
    world.remove_player(5);
    EXPECT_EQ(nwc_chg_player_t::company_creator[5], nullptr);
    EXPECT_TRUE(nwc_chg_player_t::company_active_clients[5].empty());
}

} // namespace
