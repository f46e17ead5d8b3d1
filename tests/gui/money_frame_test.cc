// The finance window: titles, the offered transport types, label texts and colours, the
// maintenance, the warning line, the headquarters and computer-player button, curve buttons
// shared by both charts and kept across windows and savegames, and a golden image of the table.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "../depot_kit.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "script/dynamic_string.h"
#include "gui/ai_option.h"
#include "gui/gui_theme.h"
#include "gui/money_frame.h"
#include "gui_test_kit.h"
#include "tool_recorder.h"

namespace {

// Folds each pixel into the hash low byte first, then the shifted high part, by xor and multiply,
// so the position of a pixel matters as well as its value. The start value, the factor and the
// byte order are all baked into the pinned number of the golden test; changing one of them means
// pinning again.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// Runs each test on a 640x480 screen with a small world. Company 2 is an ordinary human company
// whose accounts the tests fill by hand, and company 3 is a computer player. Windows built on the
// stack are used directly; those made with new go to the window manager under magic_finances_t
// plus the company number.
class money_frame_test : public depot_world {
protected:
    // Also the size of the image that the golden test hashes and writes, so another size changes
    // the pinned value.
    static constexpr int W = 640, H = 480;
    // Screen and theme come up before the world, and TearDown takes them down in the opposite
    // order.
    void SetUp() override {
        font = gui_kit::start_screen(W, H, "money");
        gui_theme_t::init_gui_defaults();
        depot_world::SetUp();
        draw({"...."});
        world->init_new_player(2, player_t::HUMAN);
        world->init_new_player(3, player_t::AI_GOODS);
        // The button states are static and outlive a window, so a curve switched on in one test
        // would already be pressed in the next one.
        money_frame_t::bFilterStates.clear();
        tool_t::init_menu();
    }
    void TearDown() override {
        // Windows go first: a closed finance window leaves its button states in the static list,
        // so clearing that list earlier would let them through to the next test. The world and the
        // companies the windows point to must also still exist here.
        destroy_all_win(true);
        money_frame_t::bFilterStates.clear();
        tool_t::exit_menu();
        depot_world::TearDown();
        gui_kit::stop_screen(font);
    }
    finance_t* fin(int nr) { return world->get_player((uint8)nr)->get_finance(); }
    std::string font;
};

TEST_F(money_frame_test, titles_and_offered_transport_types) {
    money_frame_t own(world->get_player(0));
    EXPECT_STREQ(own.get_name(), "Finanzen");
    // Road has history, rail only maintenance; cash alone does not bring in a transport type.
    fin(2)->set_history_veh_month(TT_ROAD, 3, ATV_REVENUE_TRANSPORT, 500);
    // A booking without any income is enough to add rail to the list, which is why three entries
    // are expected below: all, road, railway.
    fin(2)->book_maintenance(10, track_wt);
    money_frame_t other(world->get_player(2));
    // A search that may start no later than position 0 can match only there, so this tests for the
    // prefix and leaves the company name open.
    EXPECT_EQ(std::string(other.get_name()).rfind("Finances of ", 0), 0u) << other.get_name();
    EXPECT_EQ(other.get_transport_type_c().count_elements(), 3);
    // The argument is a position in the offered list, not a transport type value: position 2 is
    // railway here only because nothing else has history.
    EXPECT_EQ(other.get_transport_type(0), TT_ALL);
    EXPECT_EQ(other.get_transport_type(1), TT_ROAD);
    EXPECT_EQ(other.get_transport_type(2), TT_RAILWAY);
    EXPECT_EQ(other.get_money_labels().get_count(), 44u);
    // Thirteen curves in each of the two charts give the 26 button links that the later tests
    // count on.
    EXPECT_EQ(other.get_chart(false).get_curve_count(), 13u);
    EXPECT_EQ(other.get_chart(true).get_curve_count(), 13u);
    // A selection outside the list keeps the option; a valid one switches it.
    other.get_transport_type_c().set_selection(-1);
    other.action_triggered(&other.get_transport_type_c(), value_t());
    EXPECT_EQ(other.get_transport_type_option(), TT_ALL);
    other.get_transport_type_c().set_selection(1);
    other.action_triggered(&other.get_transport_type_c(), value_t());
    EXPECT_EQ(other.get_transport_type_option(), TT_ROAD);
}

// Amounts are stored in hundredths, so -250 reads "-2.50$" and a margin of 1234 reads "12.34%",
// while the transported count of 42 is shown as it is. The colour follows the sign, with a
// separate one for zero.
TEST_F(money_frame_test, label_texts_colours_and_negative_maintenance) {
    // With this month length the booked 1234 appears unscaled as 12.34. The last line of the test
    // puts the shift back to 20.
    world->set_ticks_per_world_month_shift(18);
    fin(2)->set_history_veh_month(TT_ALL, 0, ATV_TRANSPORTED, 42);
    fin(2)->set_history_veh_month(TT_ALL, 1, ATV_REVENUE_TRANSPORT, -250);
    fin(2)->set_history_veh_month(TT_ALL, 0, ATV_PROFIT_MARGIN, 1234);
    // Booked as a positive cost, but displayed as an expense with a minus and in the minus colour.
    fin(2)->book_maintenance(1234, road_wt);
    money_frame_t f(world->get_player(2));
    f.update_labels();
    // Type, index and monthly together pick one cell. Index 0 is the current period and 1 the one
    // before. The last row checks that a value set for the month leaves the cell of the year at
    // zero.
    struct row_t {
        uint8 type, index;
        bool monthly;
        const char* text;
        PIXVAL color;
    } rows[] = {
        {ATV_TRANSPORTED, 0, true, "42", gui_theme_t::gui_color_text_plus},
        {ATV_TRANSPORTED, 1, true, "0", gui_theme_t::gui_color_text_unused},
        {ATV_REVENUE_TRANSPORT, 1, true, "-2.50$", gui_theme_t::gui_color_text_minus},
        {ATV_PROFIT_MARGIN, 0, true, "12.34%", gui_theme_t::gui_color_text_plus},
        {ATV_TRANSPORTED, 0, false, "0", gui_theme_t::gui_color_text_unused},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(testing::Message() << (int)r.type << "/" << (int)r.index << "/" << r.monthly);
        const money_frame_label_t* found = nullptr;
        for (const money_frame_label_t* l : f.get_money_labels())
            if (l->transport_type == 0 && l->type == r.type && l->index == r.index && l->monthly == r.monthly)
                found = l;
        // Has to stop the test, because the next lines dereference the label; a cell missing from
        // the table ends here with its row in the trace.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->get_text_pointer(), r.text);
        EXPECT_EQ(found->get_color(), r.color);
    }
    EXPECT_STREQ(f.get_maintenance_money().get_text_pointer(), "-12.34$");
    EXPECT_EQ(f.get_maintenance_money().get_color(), gui_theme_t::gui_color_text_minus);

    // Texts are kept while their values stay, and follow a change within the month at once.
    const money_frame_label_t* transported = f.get_money_labels()[22];
    // The fixed position 22 is the first cell of the monthly half of the 44 labels. This guard
    // catches a changed label order before the checks below look at the wrong cell.
    ASSERT_TRUE(transported->monthly && transported->type == ATV_TRANSPORTED && transported->index == 0);
    const char* kept = transported->get_text_pointer();
    f.update_labels();
    // Compares the pointers, not the characters: a text rebuilt with the same content in another
    // buffer would fail.
    EXPECT_EQ(transported->get_text_pointer(), kept);
    fin(2)->set_history_veh_month(TT_ALL, 0, ATV_TRANSPORTED, 0);
    // Bookings add up: 1234 - 1000 leaves 234, shown as -2.34, and the booking of -234 further
    // down brings the sum to exactly zero.
    fin(2)->book_maintenance(-1000, road_wt);
    f.update_labels();
    EXPECT_STREQ(transported->get_text_pointer(), "0");
    EXPECT_EQ(transported->get_color(), gui_theme_t::gui_color_text_unused);
    EXPECT_STREQ(f.get_maintenance_money().get_text_pointer(), "-2.34$");
    fin(2)->book_maintenance(-234, road_wt);
    f.update_labels();
    EXPECT_STREQ(f.get_maintenance_money().get_text_pointer(), "0.00$") << "no minus before zero";
    world->set_ticks_per_world_month_shift(20);
}

TEST_F(money_frame_test, warning_line_by_net_wealth_and_loan) {
    // The near-zero limit hangs on the starting money. With 1000 it lies at 100: a balance of 100
    // gives no warning, 99 does.
    world->get_settings().set_starting_money(1000);
    // The order of the rows matters. The third one hides the warning and the fourth brings it
    // back, so both changes of the layout are passed through in one window. The first row also
    // shows that bankruptcy outranks the months overdrawn, and the second that a balance of
    // exactly zero is not yet bankrupt.
    struct row_t {
        sint64 balance;
        sint32 overdrawn;
        const char* text; // null: no warning
        PIXVAL color;
    } rows[] = {
        {-1, 2, "Company bankrupt", gui_theme_t::gui_color_text_minus},
        {0, 0, "Net wealth near zero", gui_theme_t::gui_color_text_minus},
        {100, 0, nullptr, 0},
        {99, 0, "Net wealth near zero", gui_theme_t::gui_color_text_minus},
        {5000, 3, "On loan since 3 month(s)", gui_theme_t::gui_color_text_strong},
    };
    money_frame_t f(world->get_player(2));
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.balance);
        fin(2)->set_account_balance(r.balance);
        fin(2)->set_account_overdrawn(r.overdrawn);
        // Brings the derived figures in line with the new balance before the window reads them.
        fin(2)->calc_finance_history();
        const scr_size before = f.get_windowsize();
        // Taken before the update, because the height has to change only when the warning appears
        // or disappears, not when its text alone changes.
        const bool shown = f.get_warn().is_visible();
        f.update_labels();
        EXPECT_EQ(f.get_warn().is_visible(), r.text != nullptr);
        if (r.text) {
            EXPECT_STREQ(f.get_warn().get_text_pointer(), r.text);
            EXPECT_EQ(f.get_warn().get_color(), r.color);
        }
        if (shown != f.get_warn().is_visible()) {
            EXPECT_NE(f.get_windowsize().h, before.h) << "re-laid out";
        }
    }
    world->get_settings().set_starting_money(20000000);
}

// One button serves two purposes: for a human company it starts the headquarters tool, for a
// computer player it opens the AI options. The recorder catches tool calls, so the test can tell
// the two paths apart.
TEST_F(money_frame_test, headquarters_and_computer_player_button) {
    tool_recorder_t rec;
    // Company 0 is the one at the controls, which makes the window of company 2 below a foreign
    // one with a disabled button.
    world->switch_active_player(0, true);
    {
        money_frame_t f(world->get_player(2)); // watched by another company
        EXPECT_STREQ(f.get_headquarter().get_text(), "build HQ");
        EXPECT_FALSE(f.get_headquarter().enabled());
    }
    {
        auto* f = new money_frame_t(world->get_player(0));
        // The window manager now holds the window, and TearDown closes it; the test must not
        // delete it.
        create_win(f, w_info, magic_finances_t + 0);
        EXPECT_STREQ(f->get_headquarter().get_text(), "build HQ");
        f->action_triggered(&f->get_headquarter(), value_t());
        ASSERT_EQ(rec.calls.size(), 1u);
        EXPECT_EQ(rec.calls[0].id, (uint16)((int)tool_t::TOOL_HEADQUARTER | (int)tool_t::GENERAL_TOOL));
        EXPECT_EQ(rec.calls[0].player_nr, 0);
    }
    auto* ai = new money_frame_t(world->get_player(3));
    create_win(ai, w_info, magic_finances_t + 3);
    EXPECT_STREQ(ai->get_headquarter().get_text(), "Configure AI");
    EXPECT_TRUE(ai->get_headquarter().enabled());
    ai->action_triggered(&ai->get_headquarter(), value_t());
    // The options window is filed under its own base number plus the company number, like the
    // finance window, so each company can have one of its own.
    auto* opt = dynamic_cast<ai_option_t*>(win_get_magic(magic_ai_options_t + 3));
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(opt->get_player(), world->get_player(3));
    EXPECT_EQ(rec.calls.size(), 1u) << "no tool for a computer player";
    // The window goes with its company.
    world->remove_player(3);
    EXPECT_EQ(win_get_magic(magic_finances_t + 3), nullptr);
    EXPECT_EQ(win_get_magic(magic_ai_options_t + 3), nullptr);
}

// A scenario as a network client runs it: the server's script answers, the client keeps them.
class client_scenario_t : public scenario_t {
public:
    // Sets the mode directly, so the scenario counts as running without a script being loaded.
    explicit client_scenario_t(karte_t* welt) : scenario_t(welt) { what_scenario = SCRIPTED_NETWORK; }
};

TEST_F(money_frame_test, scenario_row_asks_the_scenario_for_every_company_but_the_public_one) {
    const bool saved_networkmode = env_t::networkmode;
    env_t::networkmode = true;
    // Recorded answers live in a cache shared by the whole program; it is emptied here and at the
    // end so that no test sees the answers of another.
    dynamic_string::clear_cache();
    dynamic_string::record_result("get_short_description(0)", "Link the towns");
    // The scenario judges, not the value the company stores (0 here): what its script answers,
    // capped at 100, and a company it has declared lost shows so whatever the answer.
    const struct {
        int nr;
        const char* answer;
        bool lost;
        const char *desc, *shown;
    } rows[] = {
        {0, "40", false, "Link the towns:", "Scenario complete: 40%"},
        {0, "-1", false, "Link the towns:", "Scenario lost!"},
        {0, "150", false, "Link the towns:", "Scenario complete: 100%"},
        {2, "40", true, "Link the towns:", "Scenario lost!"},
        {1, "40", false, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.nr) + " answering " + r.answer);
        // A new scenario for each row, because the lost mark set for company 2 would otherwise
        // stay for the rows after it.
        auto* scenario = new client_scenario_t(world.get());
        world->set_scenario(scenario);
        // Companies are passed as a bit mask: company 2 becomes 1 << 2 = 4.
        if (r.lost) scenario->update_won_lost(0, (uint16)(1u << r.nr));
        // The key must be the exact text of the script call, such as "is_scenario_completed(2)",
        // or the window finds no answer.
        dynamic_string::record_result(("is_scenario_completed(" + std::to_string(r.nr) + ")").c_str(),
                                      r.answer);
        world->get_player((uint8)r.nr)->set_scenario_completion(0);
        money_frame_t f(world->get_player((uint8)r.nr));
        const char* desc = f.get_scenario_desc().get_text_pointer();
        const char* shown = f.get_scenario_completion().get_text_pointer();
        // A label without text may return null, which EXPECT_STREQ tells apart from an empty
        // string; both count as empty here.
        EXPECT_STREQ(desc ? desc : "", r.desc);
        EXPECT_STREQ(shown ? shown : "", r.shown);
    }
    world->set_scenario(nullptr);
    dynamic_string::clear_cache();
    env_t::networkmode = saved_networkmode;
}

TEST_F(money_frame_test, curve_buttons_are_shared_and_kept) {
    auto* f = new money_frame_t(world->get_player(2));
    create_win(f, w_info, magic_finances_t + 2);
    // Link 1 is the years tab's "Revenue"; its button is also on the months tab (link 14).
    const auto& links = f->get_button_to_chart();
    // The years tab holds links 0 to 12 and the months tab 13 to 25, so the partner of link 1 is 1
    // + 13 = 14.
    ASSERT_EQ(links.get_count(), 26u);
    button_t* revenue = links[1]->get_button();
    EXPECT_EQ(links[14]->get_button(), revenue);
    // No real click takes place, so the pressed state is set by hand, and each link is then told
    // to carry it over to its own chart.
    revenue->pressed = true;
    links[1]->action_triggered(revenue, value_t());
    links[14]->action_triggered(revenue, value_t());
    EXPECT_TRUE(f->get_chart(false).get_curve(1).show);
    EXPECT_TRUE(f->get_chart(true).get_curve(1).show);
    destroy_win(f);
    // Completes the closing, so that the states are read back only once the old window is gone.
    process_kill_list();
    ASSERT_EQ(money_frame_t::bFilterStates.get_count(), 26u);
    // A window of a different company, to show that the chosen curves belong to the program and
    // not to one company.
    money_frame_t g(world->get_player(0));
    EXPECT_TRUE(g.get_button_to_chart()[1]->get_button()->pressed);
    EXPECT_TRUE(g.get_chart(true).get_curve(1).show);
    EXPECT_FALSE(g.get_chart(true).get_curve(0).show);
}

// The first half feeds hand-made records to rdwr to reach values a window would not write itself;
// the second sends a real window through rdwr_all_win both ways.
TEST_F(money_frame_test, window_state_through_save_and_load) {
    fin(2)->set_history_veh_month(TT_ROAD, 3, ATV_REVENUE_TRANSPORT, 500);
    // Records as a savegame holds them, with good and damaged transport types.
    struct row_t {
        // Ship is accepted although company 2 has no ship history and the list does not offer it.
        // 11 and 60000 are not usable types and fall back to all.
        uint16 saved_tt, loaded_tt;
    } rows[] = {{TT_ROAD, TT_ROAD}, {TT_SHIP, TT_SHIP}, {11, TT_ALL}, {60000, TT_ALL}};
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.saved_tt);
        destroy_all_win(true);
        // Without this, button 4 would already be pressed from the row before, and its check would
        // prove nothing about the record.
        money_frame_t::bFilterStates.clear();
        auto* g = new money_frame_t(world->get_player(2));
        create_win(g, w_info, magic_finances_t + 2);
        loadsave_t patch;
        ASSERT_TRUE(patch.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22"));
        // The same record with the transport type under test.
        uint32 count = 26;
        // The layout has to match what rdwr reads, field by field: the count, then a pressed flag
        // and a curve number for each button, then the active tab and last the 16-bit transport
        // type.
        patch.rdwr_long(count);
        for (uint32 i = 0; i < count; i++) {
            bool pressed = i == 4;
            // Taken from the live window, so each entry names a curve that the window really has.
            sint32 curve = g->get_button_to_chart()[i]->get_curve();
            patch.rdwr_bool(pressed);
            patch.rdwr_long(curve);
        }
        sint32 tab = 1;
        patch.rdwr_long(tab);
        uint16 tt = r.saved_tt;
        patch.rdwr_short(tt);
        // close returns null on success; the memory is taken over only after that, when the record
        // is complete.
        ASSERT_EQ(patch.close(), nullptr);
        loadsave_t in;
        ASSERT_TRUE(in.rd_open_memory(patch.take_memory()));
        g->rdwr(&in);
        EXPECT_EQ(g->get_transport_type_option(), r.loaded_tt);
        EXPECT_TRUE(g->get_button_to_chart()[4]->get_button()->pressed);
        EXPECT_EQ(g->get_tabs().get_active_tab_index(), 1);
        g->draw(scr_coord(0, 0), g->get_windowsize()); // reads the accounts of the loaded option
    }
    // The whole window block: the window comes back for its company.
    destroy_all_win(true);
    money_frame_t::bFilterStates.clear();
    auto* f = new money_frame_t(world->get_player(2));
    create_win(f, w_info, magic_finances_t + 2);
    f->get_button_to_chart()[4]->set_pressed(); // "Road toll" of the years
    f->get_tabs().set_active_tab_index(1);
    f->get_transport_type_c().set_selection(1);
    // Setting the selection alone does not switch the option; the event does, as in the first
    // test.
    f->action_triggered(&f->get_transport_type_c(), value_t());
    loadsave_t out;
    ASSERT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22"));
    rdwr_all_win(&out);
    ASSERT_EQ(out.close(), nullptr);
    // The window has to be gone before loading, so that the one found afterwards can only come
    // from the saved block.
    destroy_all_win(true);
    loadsave_t in;
    ASSERT_TRUE(in.rd_open_memory(out.take_memory()));
    rdwr_all_win(&in);
    auto* back = dynamic_cast<money_frame_t*>(win_get_magic(magic_finances_t + 2));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_player(), world->get_player(2));
    EXPECT_EQ(back->get_transport_type_option(), TT_ROAD);
    EXPECT_EQ(back->get_transport_type_c().get_selection(), 1);
    EXPECT_EQ(back->get_tabs().get_active_tab_index(), 1);
    EXPECT_TRUE(back->get_button_to_chart()[4]->get_button()->pressed);
    EXPECT_FALSE(back->get_button_to_chart()[5]->get_button()->pressed);
}

TEST_F(money_frame_test, golden_image_of_the_table) {
    fin(2)->set_history_veh_month(TT_ALL, 0, ATV_TRANSPORTED, 42);
    fin(2)->set_history_veh_month(TT_ALL, 1, ATV_REVENUE_TRANSPORT, -250);
    fin(2)->set_account_balance(123456);
    money_frame_t w(world->get_player(2));
    // The hash covers the whole screen, including the part the window does not paint, so that part
    // needs a known content.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    w.draw(scr_coord(0, 0), w.get_windowsize());
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    // The process number keeps test runs that go on at the same time from overwriting each other's
    // file.
    const std::string png = ::testing::TempDir() + "jor_money_golden_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(gui_kit::write_png(png, W, H, px));
    int pw = 0, ph = 0;
    std::vector<PIXVAL> back;
    ASSERT_TRUE(gui_kit::read_png(png, pw, ph, back));
    remove(png.c_str());
    if (const char* keep = getenv("JOR_KEEP_GOLDEN")) gui_kit::write_png(keep, W, H, px);
    // The image must survive writing and reading unchanged, otherwise a kept dump would not show
    // the pixels that were hashed.
    EXPECT_TRUE(back == px);
    // Pinned after looking at the dump (JOR_KEEP_GOLDEN=file.png writes it): the low-wealth
    // warning, the choice row, the tabs, the table of the years (zero maintenance without a
    // minus) and the empty chart.
    EXPECT_EQ(fnv1a(px), 4304168793069122303ull);
}

} // namespace
