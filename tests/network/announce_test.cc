/*
 * Drives the world's server announcements against a loopback HTTP listener and compares what
 * arrives with the expected request text. The fixture sets up a small map with fixed dates and
 * server settings, so that the request body can be predicted down to the byte. A test puts the
 * listener's address into the environment, triggers an announcement and then reads the captured
 * request or the stored announce time. The server settings are process-wide statics, so the
 * fixture saves them on construction and puts them back in the teardown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "descriptor/text_desc.h"
#include "network/loopback_listener.h"
#include "utils/cbuffer.h"
#include "world_fixture.h"

namespace {

// The Content-Length of 2 matches the body "OK", so a client that reads by length gets a complete
// answer.
const char* const ANSWER = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK";

std::string encoded(const char* text) {
    cbuffer_t buf;
    karte_t::encode_URI(buf, text);
    return buf.get_str();
}

// Escaping works per byte, not per character: the two UTF-8 bytes C3 84 of one letter become
// "%C3%84". The percent sign is itself escaped, so "%" gives "%25", and a space gives "%20" rather
// than "+".
TEST(encode_uri, KeepsUnreservedAndEscapesEveryOtherByte) {
    EXPECT_EQ(encoded("a b&c"), "a%20b%26c");
    EXPECT_EQ(encoded("\xC3\x84"), "%C3%84");
    EXPECT_EQ(encoded("x-y.z_~"), "x-y.z_~");
    EXPECT_EQ(encoded("%+=/\x7F"), "%25%2B%3D%2F%7F");
    EXPECT_EQ(encoded(""), "");
}

// A text descriptor node as the pak loader makes it.
text_desc_t* make_text(const char* text) {
    // The extra byte holds the terminating zero that strcpy writes.
    text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(text) + 1);
    strcpy(t->get_text(), text);
    t->node_type = obj_text;
    return t;
}

class announce_test : public world_test_t {
protected:
    // These initialisers run when the fixture is constructed, before SetUp overwrites the
    // settings, so they hold the values from before the test.
    uint32 saved_announce = env_t::server_announce;
    sint32 saved_interval = env_t::server_announce_interval;
    bool saved_easy = env_t::easy_server;
    std::string saved_address = env_t::announce_server_address;
    std::string saved_obj = env_t::objfilename;
    // The order must match the pointer table in TearDown, since the texts are restored by index.
    std::string saved_texts[7] = {env_t::server_dns,      env_t::server_alt_dns, env_t::server_name,
                                  env_t::server_comments, env_t::server_email,   env_t::server_pakurl,
                                  env_t::server_infurl};
    const ground_desc_t* saved_outside = ground_desc_t::outside;

    void SetUp() override {
        world_test_t::SetUp();
        make_map(12, 10);
        // Months count from zero here but from one in the announcement: 2 is sent as
        // "start=3,1950", and month 6 of the date below as "time=7,1955".
        world.get_settings().set_starting_month(2);
        world.get_settings().set_starting_year(1950);
        world.set_date(1955, 6, 0);
        become_server();
        env_t::server_announce = 1;
        env_t::server_announce_interval = 900;
        env_t::easy_server = false;
        env_t::objfilename = "pak64/";
        env_t::server_dns = "game.example";
        env_t::server_alt_dns = "";
        env_t::server_name = "A b&c";
        env_t::server_comments = "\xC3\x84rger";
        env_t::server_email = "me@example";
        env_t::server_pakurl = "";
        env_t::server_infurl = "http://x/y";
        // Without an outside ground the pak name comes from objfilename, with "pak64/" sent as
        // "pak64".
        ground_desc_t::outside = nullptr;
    }
    void TearDown() override {
        env_t::server_announce = saved_announce;
        env_t::server_announce_interval = saved_interval;
        env_t::easy_server = saved_easy;
        env_t::announce_server_address = saved_address;
        env_t::objfilename = saved_obj;
        std::string* texts[7] = {&env_t::server_dns,      &env_t::server_alt_dns, &env_t::server_name,
                                 &env_t::server_comments, &env_t::server_email,   &env_t::server_pakurl,
                                 &env_t::server_infurl};
        for (int i = 0; i < 7; i++) *texts[i] = saved_texts[i];
        ground_desc_t::outside = saved_outside;
        world_test_t::TearDown();
    }
    // Announces with status to a fresh listener; the captured request.
    std::string announce_captured(int status) {
        // The listener ends with this call, but its address stays in the environment, where the
        // caller can still read it for the expected Host header.
        loopback_listener_t listener(ANSWER);
        env_t::announce_server_address = listener.address();
        listener.start();
        world.announce_server(status);
        return listener.request();
    }
    // The request the server list receives for a body.
    static std::string post_of(const std::string& address, const std::string& body) {
        // The comparison is exact, so header order and spelling count. The length is taken from
        // the encoded body, in bytes.
        return "POST /announce HTTP/1.1\r\nUser-Agent: Jorvalund/r8794\r\nHost: " + address +
               "\r\nConnection: close\r\nContent-Type: "
               "application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }
};

TEST_F(announce_test, UpdateCarriesEveryFieldInOrderByteForByte) {
    loopback_listener_t listener(ANSWER);
    env_t::announce_server_address = listener.address();
    listener.start();
    // Set before the announcement, because this clock value is what the world stores as its last
    // announce time.
    now = 123456;
    world.announce_server(1);
    // Even the first field starts with "&". The version is asked from the world because its build
    // text varies; the last check of this test pins only its fixed beginning.
    const std::string body = std::string("&dns=game.example&alt_dns=&port=13353&aiv=900&st=1&rev=8794&ver=") +
                             karte_t::get_announce_version() +
                             "&pak=pak64&start=3,1950&name=A%20b%26c&comments=%C3%84rger&email=me%40example"
                             "&pakurl=&infurl=http%3A%2F%2Fx%2Fy&time=7,1955&size=12,10&active=2&locked=0"
                             "&clients=0&towns=0&citizens=0&factories=0&convoys=0&stops=0";
    EXPECT_EQ(listener.request(), post_of(listener.address(), body));
    EXPECT_EQ(world.get_server_last_announce_time(), 123456u);
    EXPECT_EQ(std::string(karte_t::get_announce_version()).rfind("Jorvalund 0.1.0 (r8794) built ", 0), 0u);
}

TEST_F(announce_test, LeavingCarriesOnlyAddressPortIntervalAndStatus) {
    // Status 2 is sent as "st=0" and the body ends there. The request is captured first because
    // that call sets the address used in the expectation.
    const std::string request = announce_captured(2);
    EXPECT_EQ(request,
              post_of(env_t::announce_server_address, "&dns=game.example&alt_dns=&port=13353&aiv=900&st=0"));
}

TEST_F(announce_test, PakNameComesFromTheOutsideGroundUnlessItSaysNone) {
    ground_desc_t* outside = obj_desc_t::create<ground_desc_t>(0);
    outside->children = new obj_desc_t*[2];
    outside->child_count = 2;
    outside->children[0] = make_text("Outside");
    ground_desc_t::outside = outside;
    struct {
        const char* copyright;
        const char* expected;
    } const cases[] = {{"My Pak 1.0", "&pak=My%20Pak%201.0&"},
                       {"None", "&pak=pak64&"},
                       {"nONe", "&pak=pak64&"},
                       {"", "&pak=pak64&"}};
    for (const auto& c : cases) {
        outside->children[1] = make_text(c.copyright);
        cbuffer_t body;
        world.build_announcement(body, 0);
        EXPECT_NE(std::string(body.get_str()).find(c.expected), std::string::npos) << c.copyright;
        delete outside->children[1];
    }
    delete outside->children[0];
    delete outside;
}

TEST_F(announce_test, NothingIsSentWithAnnouncementsOffOrWithoutAServer) {
    // This listener is not started, so the check below looks for a connection left waiting.
    loopback_listener_t listener(ANSWER);
    env_t::announce_server_address = listener.address();
    now = 5000;
    env_t::server_announce = 0;
    world.announce_server(1);
    // Announcements are switched on again so that the zero port alone has to stop the second call.
    env_t::server_announce = 1;
    network_server_port = 0;
    world.announce_server(1);
    EXPECT_FALSE(listener.has_pending_connection());
    EXPECT_EQ(world.get_server_last_announce_time(), 0u);
}

TEST_F(announce_test, AFailedPostStillCountsAsAnnounced) {
    // A port nobody listens on: the listener is closed before the post.
    std::string address;
    {
        // The inner scope destroys the listener and leaves only its address.
        loopback_listener_t gone(ANSWER);
        address = gone.address();
    }
    env_t::announce_server_address = address;
    now = 777;
    world.announce_server(1);
    EXPECT_EQ(world.get_server_last_announce_time(), 777u);
}

TEST_F(announce_test, MainLoopAnnouncesStartAndEndOnAServer) {
    // Two requests are expected: index 0 is the start with "st=1", index 1 the end with "st=0".
    loopback_listener_t listener(ANSWER, 2);
    env_t::announce_server_address = listener.address();
    listener.start();
    // A quit month already reached: one pass, then the loop ends.
    world.interactive(0);
    EXPECT_NE(listener.request(0).find("&st=1&rev="), std::string::npos);
    EXPECT_NE(listener.request(1).find("&aiv=900&st=0"), std::string::npos);
}

} // namespace
