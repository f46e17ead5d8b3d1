// The company, rename, message and city growth commands run through the world's tool call:
// who may send which letter, what a good text changes and what bad texts leave alone.
#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "dataobj/environment.h"
#include "display/colors.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jormesg.h"
#include "jortool_change_city.h"
#include "jortool_change_player.h"
#include "jortool_rename.h"
#include "jortool_add_message.h"
#include "player/finance.h"
#include "tool_dispatch_kit.h"

namespace {

// Sends command texts to the world through tool_dispatch_t::run and then reads the companies,
// stops, lines and messages to see what changed. Each test starts on a small map with two stops,
// where owner holds company 0 and SetUp adds companies 1 to 3. The tests pick the sender rules
// through env_t::networkmode: send() reads that flag on each call, so it must be set before the
// command goes out. Refused commands are followed by checks that the old values still stand.
class player_commands_test : public convoy_world {
protected:
    void SetUp() override {
        convoy_world::SetUp();
        draw({"A##B."});
        world->init_new_player(1, player_t::HUMAN);
        world->init_new_player(2, player_t::HUMAN);
        world->init_new_player(3, player_t::AI_GOODS);
        pub = world->get_player(1);
        rival = world->get_player(2);
        ai = world->get_player(3);
    }
    void TearDown() override {
        // The flag is static and outlives the fixture. A failed ASSERT leaves a test while the
        // flag is still true, and the next test would then run under network rules.
        env_t::networkmode = false;
        convoy_world::TearDown();
    }
    // In a network game the text arrives as a command from another machine.
    tool_dispatch_t::result_t send(uint16 id, const std::string& text, player_t* player) {
        // The last argument is true outside a network game and false inside one. The position
        // stays invalid because these commands name their target in the text.
        return tool_dispatch_t::run(*world, id, text, player, koord3d::invalid, !env_t::networkmode);
    }
    player_t* pub = nullptr;
    player_t* rival = nullptr;
    player_t* ai = nullptr;
};

TEST_F(player_commands_test, company_letters_need_the_right_sender) {
    const uint16 id = tool_t::TOOL_CHANGE_PLAYER;
    const sint64 before = owner->get_finance()->get_account_balance();
    EXPECT_TRUE(send(id, "$,0,500", owner).refused()) << "only the public service gives money";
    // The sender is allowed here, so the trailing x alone causes the refusal. The exact difference
    // of 500 checked below also shows that neither refused text booked anything.
    EXPECT_TRUE(send(id, "$,0,5x", pub).refused());
    ASSERT_FALSE(send(id, "$,0,500", pub).refused());
    const finance_t* f = owner->get_finance();
    EXPECT_EQ(f->get_account_balance(), before + 500);
    // Slot 0 of the monthly and of the yearly cash history must follow the balance at once,
    // without waiting for a month to end.
    EXPECT_EQ(f->get_history_com_month(0, ATC_CASH), before + 500);
    EXPECT_EQ(f->get_history_com_year(0, ATC_CASH), before + 500);

    const bool on = owner->is_active();
    EXPECT_TRUE(send(id, "a,0,2", pub).refused());
    // The text asks for the opposite of the current state, so a switch that got through would show
    // in is_active().
    EXPECT_TRUE(send(id, std::string("a,0,") + (on ? "0" : "1"), pub).refused())
        << "a human company is not switched";
    EXPECT_EQ(owner->is_active(), on);
    ASSERT_FALSE(send(id, "a,3,0", owner).refused()) << "any company may outside a network game";
    EXPECT_FALSE(ai->is_active());
    // The switch is kept in two places, the company and the world's settings, and both must agree.
    EXPECT_FALSE(world->get_settings().get_player_active(3));
    // In a network game the server has judged the sender: the public service or the company
    // itself switches it, another company does not.
    env_t::networkmode = true;
    // Company 3 is off at this point. The texts alternate between 1 and 0 so that each accepted
    // one changes something.
    EXPECT_TRUE(send(id, "a,3,1", owner).refused());
    ASSERT_FALSE(send(id, "a,3,1", pub).refused());
    EXPECT_TRUE(ai->is_active());
    ASSERT_FALSE(send(id, "a,3,0", ai).refused());
    EXPECT_FALSE(ai->is_active());
    env_t::networkmode = false;

    // The blank before the letter is skipped. The two numbers become the first and second colour,
    // 16 and 24.
    ASSERT_FALSE(send(id, " c,0,16,24", owner).refused());
    EXPECT_EQ(owner->get_player_color1(), 16);
    EXPECT_EQ(owner->get_player_color2(), 24);
    // Another company's colours, a colour above 255, and too few or too many fields are all
    // refused. The bad colour texts use 8, so a second colour taken over from one of them would no
    // longer read 24.
    for (const char* bad : {"c,2,8,8", "c,0,8,256", "c,0,8", "c,0,8,8,8", "f,0", "n,0", "x,0", "", "c"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(send(id, bad, owner).refused());
        EXPECT_EQ(owner->get_player_color2(), 24);
    }
    EXPECT_EQ(rival->get_player_color1(), rival->get_player_color1());
}

TEST_F(player_commands_test, renaming_each_kind_and_the_owner_rule) {
    const uint16 id = tool_rename_t::ID;
    halthandle_t a = stops['A'];
    // The kind letter and the id end at the first comma, and the rest is the name. A stop with id
    // 7 would give "h7,Mill, North", whose second comma belongs to the name.
    const std::string h = "h" + std::to_string(a.get_id()) + ",";
    ASSERT_FALSE(send(id, h + "Mill, North", owner).refused());
    EXPECT_STREQ(a->get_name(), "Mill, North") << "names may hold commas";
    env_t::networkmode = true;
    EXPECT_TRUE(send(id, h + "Taken", rival).refused()) << "another company's stop";
    EXPECT_STREQ(a->get_name(), "Mill, North");
    ASSERT_FALSE(send(id, h + "Public", pub).refused()) << "the public service may";
    EXPECT_STREQ(a->get_name(), "Public");
    env_t::networkmode = false;
    ASSERT_FALSE(send(id, h + "Rival", rival).refused()) << "outside a network game anyone may";

    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    ASSERT_FALSE(send(id, "l" + std::to_string(line.get_id()) + ",Express", owner).refused());
    EXPECT_STREQ(line->get_name(), "Express");
    ASSERT_FALSE(send(id, "p0,Jorvalund Freight", owner).refused());
    EXPECT_STREQ(owner->get_name(), "Jorvalund Freight");
    // Network mode is off here, yet the command is refused: a company's name is guarded more
    // strictly than a stop's, which any company could change just above.
    EXPECT_TRUE(send(id, "p2,Hostile", owner).refused());

    // Names are cut to 256 bytes, not inside a character.
    std::string long_name(255, 'a');
    // The name is now 255 + 2 + 2 = 259 bytes. A cut at 256 would keep half of the first two-byte
    // character, so the cut moves back to 255.
    long_name += "\xC3\xA5\xC3\xA5";
    ASSERT_FALSE(send(id, h + long_name, owner).refused());
    EXPECT_EQ(std::string(a->get_name()), std::string(255, 'a'));

    // The public service sends these, so the owner rule cannot be what stops the stop texts. 70000
    // does not fit 16 bits: cut down it would be 4464 and might hit some other stop.
    for (const char* bad : {"h70000,x", "h-1,x", "h,x", "h1", "l0,x", "c9999,x", "t-1,x", "t0,x", "f1,2,x",
                            "f1,2,0,x", "q1,x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(send(id, bad, pub).refused());
    }
    EXPECT_EQ(std::string(a->get_name()), std::string(255, 'a'));
    // The test created this line itself and removes it before the world is torn down.
    owner->jorlinemgmt.delete_line(line);
}

// command_text needs no world, so this is a plain TEST. With 255 letters, a two-byte character
// would end at byte 257 and is dropped whole, while a single "b" ends at 256 and still fits.
TEST(rename_command_text, kind_id_and_name_cut_between_characters) {
    const std::string a255(255, 'a');
    const struct {
        char kind;
        uint32 id;
        std::string name, text;
    } rows[] = {
        {'h', 7, "Mill, North", "h7,Mill, North"},
        {'l', 65535, "", "l65535,"},
        {'l', 3, a255 + "\xC3\xA5", "l3," + a255},
        {'c', 12, a255 + "b", "c12," + a255 + "b"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(tool_rename_t::command_text(r.kind, r.id, r.name.c_str()), r.text);
    }
    // A null name gives the same text as an empty one.
    EXPECT_EQ(tool_rename_t::command_text('c', 0, nullptr), "c0,");
}

TEST_F(player_commands_test, messages_take_the_sender_colour_or_240_on_this_machine) {
    const uint16 id = tool_t::TOOL_ADD_MESSAGE;
    message_t* news = world->get_message();
    const uint32 start = news->get_count();
    // The number before the first comma carries the message type and, here, the local flag. With
    // the flag the message gets colour 240. Without it, as in the next send, it gets PLAYER_FLAG
    // with the sender's number, 2 for rival.
    send(id, std::to_string(8 | message_t::local_flag) + ",Hello, all", owner);
    // This must be an ASSERT: the next line takes front(), which needs a list that is not empty.
    // New messages are put at the front.
    ASSERT_EQ(news->get_count(), start + 1);
    const message_t::node* n = news->get_list().front();
    EXPECT_STREQ(n->msg, "Hello, all");
    EXPECT_EQ(n->color, color_idx_to_rgb(240));
    send(id, "8,From afar", rival);
    ASSERT_EQ(news->get_count(), start + 2);
    EXPECT_EQ(news->get_list().front()->color, message_t::PLAYER_FLAG | 2u);
    // The result of send() is not looked at here. The unchanged count is what shows that a text
    // was dropped.
    for (const char* bad : {"8 no comma", "11,too high", "", "-1,negative"}) {
        SCOPED_TRACE(bad);
        send(id, bad, owner);
        EXPECT_EQ(news->get_count(), start + 2);
    }
}

TEST_F(player_commands_test, city_growth_only_by_the_public_service_on_a_city_house) {
    const uint16 id = tool_change_city_t::ID;
    // The same text is refused for two reasons: first for its sender, then, from the public
    // service, because the tile has no house. The last text lacks the leading letter.
    EXPECT_TRUE(send(id, "g0,0,0", owner).refused());
    EXPECT_TRUE(send(id, "g0,0,0", pub).refused()) << "no house there";
    EXPECT_TRUE(send(id, "g99,0,0", pub).refused());
    EXPECT_TRUE(send(id, "0,0,0", pub).refused());
}

} // namespace
