// The company windows: the player list's rows, kinds, creation, activity, locks and cash; the
// password dialog's hash, unlock rule, network request and rename; the colour dialog's marks
// and its player-tool command; the computer player options' changeability test.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "display/colors.h"
#include "gui/ai_option.h"
#include "gui/ai_selector.h"
#include "gui/farbengui.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/ki_kontroll.h"
#include "gui/money_frame.h"
#include "gui/password_frame.h"
#include "gui/tool_recorder.h"
#include "jortool.h"
#include "network/network.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_chg_player.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "player/ai_scripted.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "world_fixture.h"

namespace {

// A list with a human, the public service, two computer players and a scripted one without
// a script, in slots 0 to 4.
class company_dialog_test : public world_test_t {
protected:
    std::string font;
    // These initialisers run before SetUp, so they hold the values from before the test. The
    // default settings are kept as well, because choosing a colour writes into them.
    bool saved_second_open = env_t::second_open_closes_win;
    settings_t saved_defaults = env_t::default_settings;

    void SetUp() override {
        world_test_t::SetUp();
        font = gui_kit::start_screen(800, 600, "companies");
        gui_theme_t::init_gui_defaults();
        make_map(8, 8);
        world.set_player(0, new player_t(0));
        world.set_player(1, new player_t(1));
        world.set_player(2, new ai_goods_t(2));
        world.set_player(3, new ai_passenger_t(3));
        world.set_player(4, new ai_scripted_t(4));
        world.switch_active_player(0, true);
        // With type 0 an empty slot has no chosen kind, so a test sees only the kinds it sets
        // itself.
        for (uint8 s = 0; s < 16; s++) world.get_settings().set_player_type(s, 0);
        env_t::second_open_closes_win = false;
    }
    void TearDown() override {
        // The windows refer to companies of the world, so they go before the base class takes the
        // world down. Commands still queued are deleted, so that the next test does not receive
        // them.
        destroy_all_win(true);
        process_kill_list();
        while (network_command_t* c = network_get_received_command()) delete c;
        env_t::second_open_closes_win = saved_second_open;
        env_t::default_settings = saved_defaults;
        gui_kit::stop_screen(font);
        world_test_t::TearDown();
    }
    // The commands sent to the server (this process plays the server).
    template <class C>
    std::vector<C*> sent() {
        std::vector<C*> out;
        // Empties the whole queue: commands of another type are deleted, not kept for a later
        // call. The caller owns the returned ones and has to delete them.
        while (network_command_t* c = network_get_received_command()) {
            if (auto* x = dynamic_cast<C*>(c)) {
                out.push_back(x);
            } else {
                delete c;
            }
        }
        return out;
    }
};

// Chooses kind k in the chooser of slot s, as a click in its list does.
void choose(ki_kontroll_t& list, int s, int k) {
    // Setting the selection changes the chooser, and the call after it tells the list. Entry 0
    // means no kind, and the other entries equal the player types: 1 is HUMAN and 2 is AI_GOODS.
    list.kind(s).set_selection(k);
    list.action_triggered(&list.kind(s), value_t((long)k));
}

TEST_F(company_dialog_test, list_shows_fifteen_rows_by_their_slots) {
    // Stored before the list is built, so the chooser of this empty slot has to start at entry 2
    // and its box has to be visible.
    world.get_settings().set_player_type(7, player_t::AI_GOODS);
    ki_kontroll_t list;
    for (int s = 0; s < ki_kontroll_t::ROWS; s++) {
        SCOPED_TRACE(s);
        const bool held = s <= 4;
        EXPECT_EQ(list.name(s).is_visible(), held);
        EXPECT_EQ(list.kind(s).is_visible(), !held) << "exactly one of name and chooser";
        EXPECT_EQ(list.change_to(s).is_visible(), held);
        EXPECT_EQ(list.lock(s).enabled(), held);
        EXPECT_EQ(list.income(s).is_visible(), held);
        if (!held) {
            EXPECT_EQ(list.kind(s).count_elements(), 5);
            EXPECT_EQ(list.kind(s).get_selection(), s == 7 ? 2 : 0);
            EXPECT_EQ(list.active(s).is_visible(), s == 7) << "only a chosen kind shows the box";
        } else if (s >= 2) {
            EXPECT_TRUE(list.active(s).is_visible()) << "computer players";
        }
    }
    EXPECT_STREQ(list.name(0).get_text(), world.get_player(0)->get_name());
    EXPECT_STREQ(list.name(4).get_text(), "Load scripted AI");
    // A scripted player without a script shows a button in place of its company name; a click on
    // it leads to the script chooser.
    EXPECT_EQ(list.name(4).get_type() & button_t::TYPE_MASK, button_t::roundbox);
    EXPECT_EQ(list.get_rdwr_id(), (uint32)magic_ki_kontroll_t);
}

TEST_F(company_dialog_test, chooser_offers_computer_kinds_by_lock_and_network) {
    const struct {
        bool network, public_locked;
        int entries;
    } cases[] = {{false, false, 5}, {false, true, 5}, {true, false, 5}, {true, true, 2}};
    // One list serves all four cases, so update_data has to rebuild the choosers. With network
    // play and a locked public service the computer kinds drop out, which takes the count from 5
    // to 2.
    ki_kontroll_t list;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.network << c.public_locked);
        env_t::networkmode = c.network;
        world.get_public_player()->set_locked(c.public_locked);
        list.update_data();
        EXPECT_EQ(list.kind(9).count_elements(), c.entries);
    }
    // The TearDown of this fixture does not reset networkmode, so the tests that switch it on
    // switch it off again themselves.
    env_t::networkmode = false;
    world.get_public_player()->set_locked(false);
}

TEST_F(company_dialog_test, creating_a_company_takes_a_kind_and_a_click) {
    ki_kontroll_t list;
    // Open, so that the world refreshes it.
    create_win(&list, w_do_not_delete, magic_ki_kontroll_t);
    // Choosing founds nothing yet: it stores the kind in the settings and shows the box. The click
    // on that box further down creates the company.
    choose(list, 6, 1);
    EXPECT_TRUE(list.active(6).is_visible());
    EXPECT_EQ(world.get_settings().get_player_type(6), player_t::HUMAN);
    // Taking back a choice has to clear both the box and the stored type, or the slot would keep a
    // kind that the chooser no longer shows.
    choose(list, 7, 3);
    choose(list, 7, 0);
    EXPECT_FALSE(list.active(7).is_visible());
    EXPECT_EQ(world.get_settings().get_player_type(7), 0);

    list.action_triggered(&list.active(6), value_t());
    ASSERT_TRUE(world.get_player(6));
    EXPECT_EQ(world.get_player(6)->get_ai_id(), player_t::HUMAN);
    EXPECT_TRUE(list.lock(6).enabled());
    EXPECT_TRUE(list.name(6).is_visible()) << "the world refreshed the list";
    EXPECT_FALSE(list.active(6).is_visible()) << "a human company has no activity box";

    // A scripted one opens its script chooser at once.
    choose(list, 8, 4);
    list.action_triggered(&list.active(8), value_t());
    EXPECT_TRUE(dynamic_cast<ai_selector_t*>(win_get_magic(magic_ai_selector + 8)));
    // The list lives on the stack and was opened with w_do_not_delete, so the window manager has
    // to let go of it before the test returns.
    destroy_all_win(true);
    process_kill_list();
}

TEST_F(company_dialog_test, network_creation_and_takeover_go_to_the_server) {
    become_server();
    world.get_player(3)->set_locked(true);
    world.switch_active_player(1, true);
    ki_kontroll_t list;
    choose(list, 6, 2);
    // On a server the click only queues a command. The slot stays empty and its lock disabled,
    // while the command carries the slot and the chosen kind.
    list.action_triggered(&list.active(6), value_t());
    EXPECT_FALSE(world.get_player(6)) << "made when the command runs";
    EXPECT_FALSE(list.lock(6).enabled());
    auto changes = sent<nwc_chg_player_t>();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->cmd, karte_t::new_player);
    EXPECT_EQ(changes[0]->player_nr, 6);
    EXPECT_EQ(changes[0]->param, player_t::AI_GOODS);
    for (auto* c : changes) delete c;

    // The view changes to company 3 at once, but its lock does not open: a request with an empty
    // hash goes to the server and the company counts as pending until an answer comes.
    list.action_triggered(&list.change_to(3), value_t());
    EXPECT_EQ(world.get_active_player_nr(), 3);
    EXPECT_TRUE(world.get_player(3)->is_unlock_pending());
    EXPECT_EQ(ki_kontroll_t::lock_color_index(world.get_player(3)), 171);
    auto auths = sent<nwc_auth_player_t>();
    ASSERT_EQ(auths.size(), 1u);
    EXPECT_EQ(auths[0]->player_nr, 3);
    EXPECT_EQ(auths[0]->player_unlocked, 0);
    EXPECT_TRUE(pwd_hash_t().empty());
    EXPECT_TRUE(auths[0]->hash.empty());
    for (auto* c : auths) delete c;

    // A pending request: the lock opens no dialog.
    list.action_triggered(&list.lock(3), value_t());
    EXPECT_FALSE(win_get_magic(magic_pwd_t + 3));
    env_t::networkmode = false;
}

TEST_F(company_dialog_test, activity_goes_by_the_player_tool) {
    world.get_player(2)->set_active(true);
    ki_kontroll_t list;
    // The recorder catches the tool calls without carrying them out, as pass_on is not set. So
    // company 2 is still active when the states are read again below.
    tool_recorder_t rec;
    list.action_triggered(&list.active(2), value_t());
    list.action_triggered(&list.active(3), value_t());
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].id, tool_t::TOOL_CHANGE_PLAYER);
    // The text holds the slot and the wanted state, which is the opposite of the present one:
    // company 2 is active and gets 0, company 3 is not and gets 1.
    EXPECT_EQ(rec.params(), (std::vector<std::string>{"a,2,0", "a,3,1"}));
    EXPECT_EQ(rec.calls[0].player_nr, 0) << "for the active company";
    list.update_states();
    EXPECT_TRUE(list.active(2).pressed);
    EXPECT_FALSE(list.active(3).pressed);
    EXPECT_TRUE(list.change_to(0).pressed) << "the active row";
}

// A network client offers the switch only where the server takes it: for the company it plays,
// or as the public service once it knows the password that guards it.
TEST_F(company_dialog_test, a_network_client_offers_activity_only_where_the_server_takes_it) {
    env_t::networkmode = true;
    const uint16 saved_server = env_t::server;
    // Network mode with server 0 makes this process a client. The value is put back by hand at the
    // end, as TearDown does not do it.
    env_t::server = 0;
    world.switch_active_player(1, true);
    ki_kontroll_t list;
    tool_recorder_t rec;
    list.update_states();
    EXPECT_FALSE(list.active(2).enabled()) << "the public service without a password";
    list.action_triggered(&list.active(2), value_t());
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(list.active(5).enabled()) << "an empty slot founds a company";

    pwd_hash_t known;
    // One byte other than zero makes the hash count as present. It is stored for slot 1, the
    // public service, and not for the company that is switched.
    known.hash[0] = 7;
    world.store_player_password_hash(1, known);
    list.update_states();
    EXPECT_TRUE(list.active(2).enabled());
    list.action_triggered(&list.active(2), value_t());
    EXPECT_EQ(rec.params(), (std::vector<std::string>{"a,2,1"}));
    // Taken away again, so that the checks below cannot pass because of a known password.
    world.store_player_password_hash(1, pwd_hash_t());

    rec.clear();
    // Now the client plays company 2 itself. It may switch its own activity but not that of
    // company 3, and a lock on its own company takes even that away.
    world.switch_active_player(2, true);
    list.update_states();
    EXPECT_TRUE(list.active(2).enabled()) << "its own company";
    EXPECT_FALSE(list.active(3).enabled());
    world.get_player(2)->set_locked(true);
    list.update_states();
    EXPECT_FALSE(list.active(2).enabled()) << "locked for this client";

    // With server set, the public service may switch company 3 although no password is stored for
    // it any more.
    env_t::server = 1;
    world.switch_active_player(1, true);
    list.update_states();
    EXPECT_TRUE(list.active(3).enabled()) << "the server's own public service";
    env_t::server = saved_server;
    env_t::networkmode = false;
}

TEST_F(company_dialog_test, cash_or_bankrupt_by_net_wealth) {
    for (uint8 s : {1, 2}) {
        finance_t* f = world.get_player(s)->get_finance();
        // Brings net wealth to -100000 whatever it was: a company at N gets a gift of -N - 100000.
        f->book_gift(-f->get_history_com_year(0, ATC_NETWEALTH) - 100000);
        // Cash is positive while net wealth is negative, so a row that went by cash alone would
        // not say bankrupt. Slots 1 and 2 get the same figures, so a difference between their rows
        // comes from the rule for the public service.
        f->set_account_balance(5000);
    }
    ki_kontroll_t list;
    list.update_income();
    EXPECT_STREQ(list.income(2).get_text_pointer(), "Company bankrupt");
    EXPECT_EQ(list.income(2).get_color(), gui_theme_t::gui_color_text_minus);
    EXPECT_STRNE(list.income(1).get_text_pointer(), "Company bankrupt") << "never the public service";
    EXPECT_EQ(list.income(1).get_color(), gui_theme_t::gui_color_text_plus);
    world.get_settings().set_freeplay(true);
    list.update_income();
    EXPECT_STRNE(list.income(2).get_text_pointer(), "Company bankrupt");
    world.get_settings().set_freeplay(false);
}

TEST_F(company_dialog_test, lock_colours_follow_the_lock_state) {
    player_t* p = world.get_player(2);
    ki_kontroll_t list;
    const struct {
        bool locked, pending;
        uint8 index;
    } cases[] = {{false, false, 140}, {true, false, 131}, {true, true, 171}};
    for (const auto& c : cases) {
        // The first argument is whether the company is open, the reverse of the locked column; the
        // second is whether a request is pending. Pending has its own colour, 171 instead of 131.
        p->unlock(!c.locked, c.pending);
        list.update_states();
        EXPECT_EQ(list.lock(2).background_color, color_idx_to_rgb(c.index));
    }
    // An empty slot has no player and takes the colour of an open lock.
    EXPECT_EQ(ki_kontroll_t::lock_color_index(nullptr), 140);
    // With no request pending the lock button opens the password dialog, even for an open company,
    // where it serves to set a password.
    p->unlock(true, false);
    list.action_triggered(&list.lock(2), value_t());
    EXPECT_TRUE(dynamic_cast<password_frame_t*>(win_get_magic(magic_pwd_t + 2)));
}

// The pixels a list draws at pos on a cleared screen.
std::vector<PIXVAL> drawn(ki_kontroll_t& list, scr_coord pos) {
    // Clearing first makes sure the pixels come from this draw and not from the list drawn before
    // it.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    list.draw(pos, list.get_windowsize());
    return gui_kit::frame_pixels();
}

TEST_F(company_dialog_test, a_list_drawn_from_its_last_frame_looks_like_one_drawn_anew) {
    ki_kontroll_t kept;
    const scr_coord at(10, 10);
    // Gives the list a first frame to keep. Without it the case "nothing" would have no frame to
    // copy.
    drawn(kept, at);
    // The cases build on each other and their order matters: "nothing again" expects a copy
    // because the "cash" case before it has just drawn and kept a new frame. A change of content
    // or of position has to lead to a full draw.
    const struct {
        const char* change;
        std::function<void()> make;
        scr_coord pos;
        bool copied;
    } cases[] = {
        {"nothing", [] {}, at, true},
        {"cash", [&] { world.get_player(0)->get_finance()->set_account_balance(777700); }, at, false},
        {"nothing again", [] {}, at, true},
        {"activity", [&] { world.get_player(2)->set_active(!world.get_player(2)->is_active()); }, at, false},
        {"lock", [&] { world.get_player(3)->unlock(false, false); }, at, false},
        {"active company", [&] { world.switch_active_player(1, true); }, at, false},
        {"free play", [&] { world.get_settings().set_freeplay(true); }, at, false},
        {"moved", [] {}, scr_coord(40, 30), false},
        {"a new company",
         [&] {
             world.set_player(6, new player_t(6));
             // This list was not opened as a window, so the world does not refresh it and the test
             // does so itself.
             kept.update_data();
         },
         scr_coord(40, 30), false},
        {"the kind of an empty slot", [&] { choose(kept, 9, 1); }, scr_coord(40, 30), false},
    };
    for (const auto& c : cases) {
        c.make();
        // The counter tells how the frame was made, which the pixels cannot: it rises by one for a
        // copied frame and stays for a drawn one.
        const uint32 copied = kept.get_copied_frames();
        const std::vector<PIXVAL> from_cache = drawn(kept, c.pos);
        EXPECT_EQ(kept.get_copied_frames(), copied + (c.copied ? 1 : 0)) << c.change;
        // Built now, from the same world (the kinds chosen are in its settings).
        ki_kontroll_t fresh;
        EXPECT_TRUE(from_cache == drawn(fresh, c.pos)) << c.change;
    }
    // Partly off the screen nothing is kept: every frame is drawn.
    const uint32 copied = kept.get_copied_frames();
    // The screen is 800 wide, so at 790 at most ten columns of the list are visible. The second
    // call repeats the first exactly and would be copied if that frame had been kept.
    drawn(kept, scr_coord(790, 10));
    drawn(kept, scr_coord(790, 10));
    EXPECT_EQ(kept.get_copied_frames(), copied);
}

TEST_F(company_dialog_test, a_name_click_opens_finances_or_the_script_chooser) {
    ki_kontroll_t list;
    list.action_triggered(&list.name(2), value_t());
    EXPECT_TRUE(dynamic_cast<money_frame_t*>(win_get_magic(magic_finances_t + 2)));
    list.action_triggered(&list.name(4), value_t());
    EXPECT_FALSE(win_get_magic(magic_finances_t + 4));
    EXPECT_TRUE(dynamic_cast<ai_selector_t*>(win_get_magic(magic_ai_selector + 4)));
}

// The digest as the usual hexadecimal text (the bytes hold each word least significant first).
std::string standard_hex(const pwd_hash_t& h) {
    std::string s;
    char buf[3];
    for (int w = 0; w < 5; w++) {
        // Goes through the four bytes of a word from last to first: word 0 is written from bytes
        // 3, 2, 1, 0 and word 1 from bytes 7, 6, 5, 4.
        for (int b = 3; b >= 0; b--) {
            snprintf(buf, sizeof(buf), "%02x", h.hash[w * 4 + b]);
            s += buf;
        }
    }
    return s;
}

TEST_F(company_dialog_test, password_hash_is_sha1_and_zero_when_empty) {
    // The expected text is the well-known SHA-1 digest of "abc", so this checks the digest and the
    // byte order of standard_hex together.
    EXPECT_EQ(standard_hex(password_frame_t::hash_of("abc")), "a9d6c8324dd7c13bf798e82164c14c0bfe27f39f");
    EXPECT_TRUE(password_frame_t::hash_of("").empty());
}

// Types text into the password input and presses Enter through the window manager.
void type_and_enter(password_frame_t* f, const char* text) {
    // The window is opened under the number of company 2, so f has to be a dialog for that
    // company. Enter may close it, and then f must not be used after the kill list has run.
    create_win(f, w_info, magic_pwd_t + 2);
    for (const char* c = text; *c; c++) gui_kit::script_t().key((uint32)(unsigned char)*c).run();
    gui_kit::script_t().key(KEYCODE_ENTER).run();
    process_kill_list();
}

TEST_F(company_dialog_test, password_unlocks_or_sets_by_the_rule) {
    const pwd_hash_t secret = password_frame_t::hash_of("secret");
    const struct {
        bool locked;
        uint8 active;
        const char* typed;
        bool locked_after;
        bool hash_replaced;
    } cases[] = {
        {true, 0, "secret", false, false}, // unlock with the right password
        {true, 0, "wrong", true, false},   // stays locked
        {true, 1, "new", false, true},     // the unlocked public player sets it
        {false, 0, "new", false, true},    // an open company gets a new password
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        player_t* p = world.get_player(2);
        // The stored hash is reset in each round, because two of the cases replace it.
        p->access_password_hash() = secret;
        p->unlock(!c.locked, false);
        world.switch_active_player(c.active, true);
        auto* f = new password_frame_t(p);
        type_and_enter(f, c.typed);
        EXPECT_FALSE(win_get_magic(magic_pwd_t + 2)) << "Enter closes";
        EXPECT_EQ(p->is_locked(), c.locked_after);
        // A password that merely unlocks, or fails to, must leave the old hash in place. The
        // comparison covers all 20 bytes of the digest.
        const pwd_hash_t expected = c.hash_replaced ? password_frame_t::hash_of(c.typed) : secret;
        EXPECT_EQ(memcmp(p->get_password_hash().hash, expected.hash, 20), 0);
    }
}

TEST_F(company_dialog_test, password_goes_to_the_server_and_waits_while_pending) {
    become_server();
    player_t* p = world.get_player(2);
    p->set_locked(true);
    auto* f = new password_frame_t(p);
    type_and_enter(f, "pw");
    // Even here, where this process plays the server, the dialog does not unlock by itself: it
    // sends the hash and marks the company as pending.
    EXPECT_TRUE(p->is_locked()) << "the server decides";
    EXPECT_TRUE(p->is_unlock_pending());
    auto auths = sent<nwc_auth_player_t>();
    ASSERT_EQ(auths.size(), 1u);
    EXPECT_EQ(auths[0]->player_nr, 2);
    EXPECT_EQ(auths[0]->hash, password_frame_t::hash_of("pw"));
    for (auto* c : auths) delete c;

    // The first request is still unanswered. The queue was emptied above, so a command found now
    // could only come from this second dialog.
    auto* again = new password_frame_t(p);
    type_and_enter(again, "pw");
    EXPECT_EQ(win_get_magic(magic_pwd_t + 2), again) << "pending: Enter is ignored";
    EXPECT_TRUE(sent<nwc_auth_player_t>().empty());
    env_t::networkmode = false;
}

TEST_F(company_dialog_test, only_enter_applies_a_password_and_the_buffer_is_wiped) {
    player_t* p = world.get_player(2);
    password_frame_t f(p);
    // The text goes straight into the buffer because this dialog is not open as a window. Being on
    // the stack, it can also still be read after it has applied the password.
    strcpy(f.get_password_input().get_text(), "typed");
    f.action_triggered(&f.get_password_input(), value_t(0L));
    EXPECT_TRUE(p->get_password_hash().empty()) << "a focus loss applies nothing";
    f.action_triggered(&f.get_password_input(), value_t(1L));
    process_kill_list();
    EXPECT_EQ(memcmp(p->get_password_hash().hash, password_frame_t::hash_of("typed").hash, 20), 0);
    EXPECT_STREQ(f.get_password_input().get_text(), "");
}

TEST_F(company_dialog_test, name_is_editable_by_the_rule_and_renames_by_the_tool) {
    player_t* p = world.get_player(3);
    p->set_locked(true);
    // The active company is 0 here, which may not rename a locked company 3. The public service in
    // slot 1 may, as the second dialog shows.
    password_frame_t locked(p);
    EXPECT_FALSE(locked.is_name_editable());
    world.switch_active_player(1, true);
    password_frame_t from_public(p);
    EXPECT_TRUE(from_public.is_name_editable());

    p->set_locked(false);
    password_frame_t f(p);
    strcpy(f.get_name_input().get_text(), "Nordbahn");
    tool_recorder_t rec;
    // For the name, losing the focus (0) is enough to apply it, whereas the password waits for
    // Enter (1).
    f.action_triggered(&f.get_name_input(), value_t(0L));
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, tool_t::SIMPLE_TOOL | (int)tool_t::TOOL_RENAME);
    // The text is the letter p, the slot, a comma and the new name. The call is made for company 3
    // although the public service is active.
    EXPECT_EQ(rec.calls[0].param, "p3,Nordbahn");
    EXPECT_EQ(rec.calls[0].player_nr, 3);
}

TEST_F(company_dialog_test, long_names_are_cut_on_a_character_boundary) {
    std::string name(253, 'a');
    name += "\xC3\xA4\xC3\xA4"; // two two-byte characters: bytes 253 to 256
    char out[256];
    // The buffer takes 255 bytes and a terminator. The first two-byte character sits at 253 and
    // 254 and just fits; the second starts at 255 and is left out.
    password_frame_t::copy_cut(out, name.c_str(), sizeof(out));
    EXPECT_EQ(strlen(out), 255u);
    EXPECT_EQ((unsigned char)out[254], 0xA4);
    // One more byte moves the first two-byte character to 254 and 255. Only half of it would fit,
    // so the text ends after 254 bytes.
    name.insert(0, "b");
    password_frame_t::copy_cut(out, name.c_str(), sizeof(out));
    EXPECT_EQ(strlen(out), 254u) << "the split character goes whole";
}

TEST_F(company_dialog_test, a_locked_company_gets_the_password_dialog_for_a_tool) {
    world.get_player(2)->set_locked(true);
    std::unique_ptr<tool_t> tool(create_tool(tool_t::GENERAL_TOOL | (int)tool_t::TOOL_REMOVER));
    ASSERT_TRUE(tool);
    // Company 0 is active, but the tool is asked for on behalf of company 2, so the dialog has to
    // be the one for that company.
    world.set_tool(tool.get(), world.get_player(2));
    EXPECT_TRUE(dynamic_cast<password_frame_t*>(win_get_magic(magic_pwd_t + 2)));
}

TEST_F(company_dialog_test, dialogs_close_when_their_company_went) {
    player_t* p = world.get_player(3);
    auto* pwd = new password_frame_t(p);
    create_win(pwd, w_info, magic_pwd_t + 3);
    auto* colours = new farbengui_t(p);
    create_win(colours, w_info, magic_farbengui_t);
    // Deletes the player behind p while both dialogs are open. From here on p must not be used,
    // and the dialogs have to notice the loss before they act on it.
    world.call_change_player_tool(karte_t::delete_player, 3, 0);
    ASSERT_FALSE(world.get_player(3));
    pwd->action_triggered(&pwd->get_password_input(), value_t(1L));
    colours->action_triggered(colours->get_primary(5), value_t());
    process_kill_list();
    EXPECT_FALSE(win_get_magic(magic_pwd_t + 3));
    EXPECT_FALSE(win_get_magic(magic_farbengui_t));
}

TEST_F(company_dialog_test, colours_in_use_are_marked_and_a_choice_goes_by_the_tool) {
    // Button n stands for colour n * 8, so this company holds primary button 3 and secondary
    // button 9.
    world.get_player(2)->set_player_color(3 * 8, 9 * 8);
    world.get_player(3)->set_player_color(5 * 8, 5 * 8);
    player_t* me = world.get_player(0);
    // Secondary 3 is also the primary of company 2. The two rows of buttons are marked separately,
    // so that does not put an X on it.
    me->set_player_color(7 * 8, 3 * 8);
    farbengui_t f(me);
    EXPECT_STREQ(f.get_primary(3)->get_text(), "X");
    EXPECT_STREQ(f.get_secondary(3)->get_text(), " ") << "only where used";
    EXPECT_STREQ(f.get_secondary(9)->get_text(), "X");
    EXPECT_STREQ(f.get_primary(5)->get_text(), "X");
    EXPECT_STREQ(f.get_primary(7)->get_text(), " ") << "not marked for itself";
    EXPECT_TRUE(f.get_primary(7)->pressed);
    EXPECT_TRUE(f.get_secondary(3)->pressed);

    tool_recorder_t rec;
    // The calls are recorded and also carried out, so the company really changes colour and the
    // buttons can follow.
    rec.pass_on = true;
    EXPECT_TRUE(f.action_triggered(f.get_primary(27), value_t()));
    // Both colours are sent although one was clicked: 27 * 8 = 216 is the new primary and 3 * 8 =
    // 24 the unchanged secondary.
    EXPECT_EQ(rec.params(), std::vector<std::string>{"c,0,216,24"});
    EXPECT_EQ(rec.calls[0].id, tool_t::TOOL_CHANGE_PLAYER);
    EXPECT_EQ(me->get_player_color1(), 216);
    EXPECT_EQ(me->get_player_color2(), 24);
    EXPECT_TRUE(f.get_primary(27)->pressed);
    EXPECT_FALSE(f.get_primary(7)->pressed);
    EXPECT_TRUE(f.get_secondary(3)->pressed) << "the secondary stays";
    // A newly made player for the same slot gets the chosen colours from the default settings, so
    // the choice was stored there too.
    player_t fresh(0);
    env_t::default_settings.set_player_color_to_default(&fresh);
    EXPECT_EQ(fresh.get_player_color1(), 216);
    EXPECT_EQ(fresh.get_player_color2(), 24);

    f.action_triggered(f.get_secondary(0), value_t());
    EXPECT_EQ(me->get_player_color2(), 0);
    EXPECT_FALSE(f.action_triggered(nullptr, value_t()));
}

TEST_F(company_dialog_test, computer_options_test_changeability_without_changing_anything) {
    const struct {
        uint8 slot;
        int refused;
    } cases[] = {{2, ai_option_t::AIR}, {3, ai_option_t::RAIL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.slot));
        auto* ai = dynamic_cast<ai_t*>(world.get_player(c.slot));
        // Known values are set before the dialog opens. Finding out which kinds can be changed
        // must leave them as they are.
        ai->set_road_transport(true);
        ai->set_ship_transport(false);
        ai_option_t o(world.get_player(c.slot));
        EXPECT_TRUE(ai->has_road_transport()) << "opening changes no flag";
        EXPECT_TRUE(o.get_button(ai_option_t::ROAD).pressed);
        button_t& refused = o.get_button(c.refused);
        EXPECT_FALSE(refused.pressed);
        // The button stays enabled for a kind the player refuses. The refusal shows after the
        // click, when the button is still not pressed.
        EXPECT_TRUE(refused.enabled());
        o.action_triggered(&refused, value_t());
        EXPECT_FALSE(refused.pressed) << "the kind cannot be switched on";
        o.action_triggered(&o.get_button(ai_option_t::SHIP), value_t());
        EXPECT_TRUE(ai->has_ship_transport());
        EXPECT_TRUE(o.get_button(ai_option_t::SHIP).pressed);
    }
    ai_option_t o(world.get_player(2));
    gui_numberinput_t& speed = o.get_speed();
    speed.set_value(10);
    // 10 is raised to the lower limit of 25.
    EXPECT_EQ(speed.get_value(), 25);
    speed.set_value(1000000);
    EXPECT_EQ(speed.get_next_value(), 1000000) << "no wrap";
    // The window takes the speed from the passed value, 4096, and not from the input, which still
    // holds 1000000.
    o.action_triggered(&speed, value_t(4096L));
    EXPECT_EQ(dynamic_cast<ai_t*>(world.get_player(2))->get_construction_speed(), 4096);
}

TEST_F(company_dialog_test, computer_options_are_refused_in_network_games) {
    env_t::networkmode = true;
    auto* ai = dynamic_cast<ai_t*>(world.get_player(2));
    const bool ship = ai->has_ship_transport();
    ai_option_t o(world.get_player(2));
    EXPECT_FALSE(o.get_button(ai_option_t::SHIP).enabled());
    EXPECT_FALSE(o.get_speed().enabled());
    // The call reaches the window although the button is disabled, so the window has to check for
    // network play itself.
    o.action_triggered(&o.get_button(ai_option_t::SHIP), value_t());
    EXPECT_EQ(ai->has_ship_transport(), ship);
    env_t::networkmode = false;
}

// The script chooser over a user folder and a program folder, each with a script "demo" and a
// folder without "ai.nut".
class script_chooser_test : public company_dialog_test {
protected:
    // The process number in the name keeps test runs at the same time out of each other's folders.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("jor_ai_" + std::to_string(getpid()));
    std::filesystem::path old_dir = std::filesystem::current_path();
    // A copy is needed, because SetUp overwrites the program_dir buffer itself.
    std::string old_program = env_t::program_dir;

    void SetUp() override {
        company_dialog_test::SetUp();
        for (const char* base : {"user/addons/ai", "program/ai"}) {
            std::filesystem::create_directories(root / base / "demo");
            std::filesystem::create_directories(root / base / "empty");
            std::ofstream(root / base / "demo" / "ai.nut") << "function start(n) {}\n";
        }
        // The script host runs the base scripts from the program folder first.
        std::filesystem::create_directories(root / "program/script");
        for (const char* name : {"script_base.nut", "ai_base.nut"})
            std::filesystem::copy_file(std::filesystem::path(JOR_TEST_DATA_DIR) / "script" / name,
                                       root / "program/script" / name);
        // The add-on scripts are found relative to the working directory and the others through
        // program_dir, which ends in a slash here.
        std::filesystem::current_path(root / "user");
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/program/", root.string().c_str());
    }
    void TearDown() override {
        // The working directory lies inside root, so it is left before that folder is removed.
        std::filesystem::current_path(old_dir);
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
        std::filesystem::remove_all(root);
        company_dialog_test::TearDown();
    }
    ai_selector_t* open(uint8 slot) {
        auto* f = new ai_selector_t(slot);
        create_win(f, w_info, magic_ai_selector + slot);
        return f;
    }
    static const dir_entry_t* row(const ai_selector_t* f, size_t n) {
        // Counts entries from 0 and skips other kinds of list rows such as section headings. A
        // number past the last entry gives null, which the tests use to check how many there are.
        size_t i = 0;
        for (const dir_entry_t& e : f->get_entries())
            if (e.type == LI_ENTRY && i++ == n) return &e;
        return nullptr;
    }
};

TEST_F(script_chooser_test, lists_both_folders_and_hands_the_choice_to_the_scripted_player) {
    ai_selector_t* f = open(4);
    EXPECT_STREQ(f->get_name(), "Load Scripted AI - 4");
    EXPECT_EQ(f->get_num_sections(), 2u) << "the add-ons first, then the program's";
    ASSERT_TRUE(row(f, 0));
    ASSERT_TRUE(row(f, 1));
    EXPECT_FALSE(row(f, 2)) << "a folder without ai.nut is not listed";
    EXPECT_STREQ(row(f, 0)->label->get_text_pointer(), "demo");

    // Row 1 is the script from the program folder. Both are called "demo", so the path checked
    // below tells which one was loaded.
    f->action_triggered(row(f, 1)->button, value_t());
    process_kill_list();
    auto* ai = dynamic_cast<ai_scripted_t*>(world.get_player(4));
    ASSERT_TRUE(ai->has_script());
    EXPECT_EQ(std::string(ai->get_ai_path()), std::string(env_t::program_dir) + "ai/demo/")
        << "no doubled slash";
    EXPECT_FALSE(win_get_magic(magic_ai_selector + 4));

    // It has its script now: a second choice closes without loading.
    ai_selector_t* again = open(4);
    // Row 0 would give the path in the add-ons, so an unchanged path proves that nothing was
    // loaded.
    again->action_triggered(row(again, 0)->button, value_t());
    process_kill_list();
    EXPECT_EQ(std::string(ai->get_ai_path()), std::string(env_t::program_dir) + "ai/demo/");
}

TEST_F(script_chooser_test, a_failed_load_keeps_the_chooser_and_network_games_refuse) {
    ai_selector_t* f = open(4);
    // Removed after the chooser has read the folders, so the row is still there but its script can
    // no longer be loaded.
    std::filesystem::remove(root / "user/addons/ai/demo/ai.nut");
    const int before = win_get_open_count();
    f->action_triggered(row(f, 0)->button, value_t());
    process_kill_list();
    EXPECT_EQ(win_get_magic(magic_ai_selector + 4), f) << "the chooser stays";
    EXPECT_EQ(win_get_open_count(), before + 1) << "the news window";
    EXPECT_FALSE(dynamic_cast<ai_scripted_t*>(world.get_player(4))->has_script());

    env_t::networkmode = true;
    // The script of row 1 still exists, so it is network play that stops the load this time.
    f->action_triggered(row(f, 1)->button, value_t());
    process_kill_list();
    EXPECT_FALSE(dynamic_cast<ai_scripted_t*>(world.get_player(4))->has_script());
    env_t::networkmode = false;
}

} // namespace
