// The dialog tools: each opens its window class under its window kind, shows as pressed while
// it is open and closes it on exit; the conditions some tools have, the file dialogs' shared
// kind, and the shared cost tooltips and error message windows.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/baum_edit.h"
#include "gui/citybuilding_edit.h"
#include "gui/citylist_frame.h"
#include "gui/climate_gui.h"
#include "gui/color_gui.h"
#include "gui/convoi_frame.h"
#include "gui/curiosity_edit.h"
#include "gui/curiositylist_frame.h"
#include "gui/enlarge_map_frame.h"
#include "gui/factory_edit.h"
#include "gui/factorylist_frame.h"
#include "gui/farbengui.h"
#include "gui/goods_frame.h"
#include "gui/gui_test_kit.h"
#include "gui/halt_list_frame.h"
#include "gui/help_frame.h"
#include "gui/jump_frame.h"
#include "gui/ki_kontroll.h"
#include "gui/labellist_frame.h"
#include "gui/loadsave_frame.h"
#include "gui/map_frame.h"
#include "gui/message_frame.h"
#include "gui/messagebox.h"
#include "gui/money_frame.h"
#include "gui/optionen.h"
#include "gui/scenario_frame.h"
#include "gui/scenario_info.h"
#include "gui/schedule_list.h"
#include "gui/server_frame.h"
#include "gui/settings_frame.h"
#include "gui/sound_frame.h"
#include "gui/sprachengui.h"
#include "gui/themeselector.h"
#include "jortool_dialogs.h"
#include "player/jorplay.h"
#include "shipped_texts.h"
#include "world_fixture.h"

namespace {

// Tests here build a dialog tool by number, run its init for a company and then look the window up
// in the global window list by its magic number, checking class, place, count or icon. Windows,
// screen and env_t values outlive a single test, so the fixture starts a screen and a small map
// with company 3 active and puts the values it saved back afterwards. Window kinds kept per
// company add the company's number to their magic, which is why lookups for company 3 use + 3. The
// last two tests leave the tools aside and check the shared price texts and error windows.
class dialog_tool_test : public world_test_t {
protected:
    std::string font;
    player_t* company3 = nullptr;
    // Both values are read while the fixture object is being built, so they hold the state from
    // before SetUp changes anything.
    bool saved_second_open = env_t::second_open_closes_win;
    uint16 saved_server = env_t::server;

    void SetUp() override {
        world_test_t::SetUp();
        font = gui_kit::start_screen(800, 600, "dialog_tools");
        make_map(8, 8);
        // Numbers 0, 1 and 3 leave a gap at 2, so a company's number is not simply its position
        // among those present. Number 1 serves as the public service.
        for (uint8 n : {0, 1, 3}) world.set_player(n, new player_t(n));
        company3 = world.get_player(3);
        world.switch_active_player(3, true);
        // With this off, running init on an open window does not toggle it shut; tests about
        // closing by a second selection switch it on themselves.
        env_t::second_open_closes_win = false;
    }
    void TearDown() override {
        // Windows go first, while the screen and the companies and settings they refer to still
        // exist.
        destroy_all_win(true);
        env_t::second_open_closes_win = saved_second_open;
        env_t::server = saved_server;
        gui_kit::stop_screen(font);
        world_test_t::TearDown();
    }
    // The caller owns the new tool, so an icon set on it in one test cannot leak into another. The
    // result can be null, which the loop over all numbers checks.
    static std::unique_ptr<tool_t> dialog(int n) { return std::unique_ptr<tool_t>(create_dialog_tool(n)); }
};

// Each instantiation has the plain signature bool(gui_frame_t*), so the table below can store it
// as a function pointer. A null frame gives false, as dynamic_cast of null is null, and a class
// derived from W also counts.
template <class W>
bool is(gui_frame_t* f) {
    return dynamic_cast<W*>(f) != nullptr;
}

TEST_F(dialog_tool_test, each_tool_opens_its_window_under_its_kind) {
    struct row_t {
        int nr;
        ptrdiff_t magic; // for company 3
        bool (*kind)(gui_frame_t*);
        const char* tooltip;
    } rows[] = {
        {0, magic_mainhelp, is<help_frame_t>, "Help"},
        {1, magic_optionen_gui_t, is<optionen_gui_t>, "Einstellungen aendern"},
        {2, magic_reliefmap, is<map_frame_t>, "Reliefkarte"},
        {3, magic_line_management_t + 3, is<schedule_list_gui_t>, "Line Management"},
        {4, magic_messageframe, is<message_frame_t>, "Mailbox"},
        {5, magic_finances_t + 3, is<money_frame_t>, "Finanzen"},
        {6, magic_ki_kontroll_t, is<ki_kontroll_t>, "Spielerliste"},
        {7, magic_color_gui_t, is<color_gui_t>, "Helligk."},
        {8, magic_sound_kontroll_t, is<sound_frame_t>, "Sound"},
        {10, magic_farbengui_t, is<farbengui_t>, "Farbe"},
        {11, magic_jump, is<jump_frame_t>, "Jump to"},
        {12, magic_load_t, is<loadsave_frame_t>, "Laden"},
        {13, magic_save_t, is<loadsave_frame_t>, "Speichern"},
        {14, magic_halt_list_t, is<halt_list_frame_t>, "hl_title"},
        {15, magic_convoi_list + 3, is<convoi_frame_t>, "cl_title"},
        {16, magic_citylist_frame_t, is<citylist_frame_t>, "tl_title"},
        {17, magic_goodslist, is<goods_frame_t>, "gl_title"},
        {18, magic_factorylist, is<factorylist_frame_t>, "fl_title"},
        {19, magic_curiositylist, is<curiositylist_frame_t>, "curlist_title"},
        {20, magic_edit_factory, is<factory_edit_frame_t>, "factorybuilder"},
        {21, magic_edit_attraction, is<curiosity_edit_frame_t>, "curiosity builder"},
        {22, magic_edit_house, is<citybuilding_edit_frame_t>, "citybuilding builder"},
        {24, magic_bigger_map, is<enlarge_map_frame_t>, "enlarge map"},
        {25, magic_labellist, is<labellist_frame_t>, "labellist_title"},
        {26, magic_climate, is<climate_gui_t>, "Climate Control"},
        {27, magic_settings_frame_t, is<settings_frame_t>, "Setting"},
        {28, magic_server_frame_t, is<server_frame_t>, "Game info"},
        {29, magic_themes, is<themeselector_t>, "Select a theme for display"},
        {30, magic_load_t, is<scenario_frame_t>, "Load scenario"},
        {31, magic_scenario_info, is<scenario_info_t>, "Scenario"},
    };
    // Each row closes its window before the next begins. That matters for 12 and 30, which share
    // magic_load_t: a window left over from one would make the other look selected too early.
    for (const row_t& row : rows) {
        SCOPED_TRACE(testing::Message() << "dialog tool " << row.nr);
        auto tool = dialog(row.nr);
        ASSERT_TRUE(tool);
        // Dialog tools are numbered from 0x4000, so tool 31 has the id 0x401F.
        EXPECT_EQ(tool->get_id(), 0x4000 + row.nr);
        EXPECT_STREQ(tool->get_tooltip(company3), row.tooltip);
        EXPECT_FALSE(tool->is_selected());
        EXPECT_FALSE(tool->init(company3)) << "a dialog tool is never kept";
        gui_frame_t* frame = win_get_magic(row.magic);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(row.kind(frame));
        // The tool keeps no pointer to its window here; being selected is judged by whether a
        // window of its kind is open, so it must turn true after init and false after exit.
        EXPECT_TRUE(tool->is_selected());
        EXPECT_FALSE(tool->exit(company3));
        EXPECT_FALSE(win_get_magic(row.magic));
        EXPECT_FALSE(tool->is_selected());
    }
    // The language chooser of today picks a language as it opens and closes again.
    EXPECT_STREQ(dialog(9)->get_tooltip(company3), "Sprache");
    // The temporary tool lives until the whole expression has been evaluated, so get_magic runs on
    // a live object and only its number is kept.
    EXPECT_EQ(static_cast<dialog_tool_t*>(dialog(9).get())->get_magic(company3), magic_sprachengui_t);

    // The settings dialogs act on the world's settings, the file dialog loads.
    dialog(27)->init(company3);
    // Addresses are compared: the dialog must hold the world's own settings object, since edits to
    // a copy would not reach the world.
    EXPECT_EQ(static_cast<settings_frame_t*>(win_get_magic(magic_settings_frame_t))->get_settings(),
              &world.get_settings());
    dialog(12)->init(company3);
    // Tools 12 and 13 open the same class, so the class check in the table cannot tell loading
    // from saving; this flag does.
    EXPECT_TRUE(static_cast<loadsave_frame_t*>(win_get_magic(magic_load_t))->is_loading());
}

// On the default screen of 704 x 560 every dialog opens whole between the icon bar and the status
// bar, however much it holds.
TEST_F(dialog_tool_test, every_dialog_opens_inside_the_default_screen) {
    // The fixture's 800 x 600 screen is swapped for the smaller one. The returned font text
    // replaces the old one, so TearDown stops the screen that is actually running.
    gui_kit::stop_screen(font);
    font = gui_kit::start_screen(704, 560, "dialog_tools_default");
    for (int nr = 0; nr <= 31; nr++) {
        if (nr == 9 || nr == 23)
            continue; // the language chooser closes at once; the tree editor needs tree kinds
        SCOPED_TRACE(testing::Message() << "dialog tool " << nr);
        auto tool = dialog(nr);
        if (!tool) continue;
        tool->init(company3);
        // The newest window is the one on top. This finds the right frame because each round ends
        // by destroying all windows.
        gui_frame_t* frame = win_get_top();
        ASSERT_TRUE(frame);
        const scr_coord pos = win_get_pos(frame);
        const scr_size size = frame->get_windowsize();
        SCOPED_TRACE(testing::Message() << frame->get_name() << " at " << pos.x << "," << pos.y << " size "
                                        << size.w << "x" << size.h);
        EXPECT_GE(pos.x, 0);
        EXPECT_GE(pos.y, env_t::iconsize.h);
        // Touching the edge is allowed: on 704 pixels a window 300 wide may start at x = 404 at
        // the latest.
        EXPECT_LE(pos.x + size.w, display_get_width());
        EXPECT_LE(pos.y + size.h, display_get_height() - win_get_statusbar_height());
        destroy_all_win(true);
    }
}

// A window passes its title through the translator: with the shipped English texts no dialog's
// title is one of their keys.
TEST_F(dialog_tool_test, titles_are_shown_in_the_language_not_as_keys) {
    // The texts must be loaded for the comparison below to mean anything, and the object stays in
    // scope for the whole test.
    const shipped_texts_t texts("dialog_titles");
    ASSERT_TRUE(texts.is_loaded());
    const struct {
        int nr;
        uint32 magic;
    } rows[] = {{0, magic_mainhelp},
                {1, magic_optionen_gui_t},
                {2, magic_reliefmap},
                {3, magic_line_management_t + 3},
                {4, magic_messageframe},
                {5, magic_finances_t + 3},
                {6, magic_ki_kontroll_t},
                {7, magic_color_gui_t},
                {8, magic_sound_kontroll_t},
                {10, magic_farbengui_t},
                {11, magic_jump},
                {12, magic_load_t},
                {14, magic_halt_list_t},
                {15, magic_convoi_list + 3},
                {16, magic_citylist_frame_t},
                {17, magic_goodslist},
                {18, magic_factorylist},
                {19, magic_curiositylist},
                {20, magic_edit_factory},
                {21, magic_edit_attraction},
                {22, magic_edit_house},
                {24, magic_bigger_map},
                {25, magic_labellist},
                {26, magic_climate},
                {27, magic_settings_frame_t},
                {28, magic_server_frame_t},
                {29, magic_themes},
                {31, magic_scenario_info}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "dialog tool " << row.nr);
        dialog(row.nr)->init(company3);
        gui_frame_t* frame = win_get_magic(row.magic);
        ASSERT_TRUE(frame);
        // Copying into a std::string makes the comparison go by content; two char pointers would
        // be compared by address. The check relies on translate handing back text that is not a
        // key unchanged, while a raw key such as one with a shipped text would come back
        // different.
        const std::string title = frame->get_name();
        EXPECT_EQ(title, translator::translate(title.c_str())) << "the key itself is shown";
        destroy_all_win(true);
    }
}

TEST_F(dialog_tool_test, company_windows_follow_the_active_company) {
    auto finances = dialog(5);
    finances->init(company3);
    EXPECT_EQ(static_cast<money_frame_t*>(win_get_magic(magic_finances_t + 3))->get_player(), company3);
    EXPECT_TRUE(finances->is_selected());
    // The same tool object now answers for company 0: is_selected looks at the active company,
    // although company 3's window is still open.
    world.switch_active_player(0, true);
    EXPECT_FALSE(finances->is_selected()) << "company 0 has no finance window open";
    finances->init(world.get_player(0));
    EXPECT_TRUE(win_get_magic(magic_finances_t));
    // One finance window for each of companies 3 and 0: opening the second does not replace the
    // first, as their magic numbers differ.
    EXPECT_EQ(win_get_open_count(), 2);

    // A company that goes takes its windows along.
    dialog(3)->init(company3);
    ASSERT_TRUE(win_get_magic(magic_line_management_t + 3));
    // Company 0 has been active since the switch above, so the company removed here is not the
    // active one.
    world.remove_player(3);
    // The pointer must not be used once the company is gone; clearing it turns a mistaken later
    // use into a plain null.
    company3 = nullptr;
    EXPECT_FALSE(win_get_magic(magic_finances_t + 3));
    EXPECT_FALSE(win_get_magic(magic_line_management_t + 3));
    EXPECT_TRUE(win_get_magic(magic_finances_t));

    // The public service has no line management.
    auto lines = dialog(3);
    // A real icon number is set first, so that IMG_EMPTY for the public service is a decision of
    // get_icon and not just an unset field. Company 0 still gets the 7 from the same tool.
    lines->icon = 7;
    lines->init(world.get_public_player());
    EXPECT_FALSE(win_get_magic(magic_line_management_t + 1));
    EXPECT_EQ(lines->get_icon(world.get_public_player()), IMG_EMPTY);
    EXPECT_EQ(lines->get_icon(world.get_player(0)), 7u);
}

TEST_F(dialog_tool_test, windows_open_where_their_tools_say_and_editors_open_once) {
    dialog(1)->init(company3);
    EXPECT_EQ(win_get_pos(win_get_magic(magic_optionen_gui_t)), scr_coord(240, 120));
    dialog(6)->init(company3);
    EXPECT_EQ(win_get_pos(win_get_magic(magic_ki_kontroll_t)), scr_coord(272, 160));

    // A second selection of an editor leaves it, even where a second opening closes windows.
    env_t::second_open_closes_win = true;
    // One tool object is selected twice, and the same frame pointer afterwards shows that the
    // editor was neither closed nor reopened. The minimap below goes through the same two calls
    // and does close, which proves the setting is in force.
    auto factories = dialog(20);
    factories->init(company3);
    gui_frame_t* editor = win_get_magic(magic_edit_factory);
    factories->init(company3);
    EXPECT_EQ(win_get_magic(magic_edit_factory), editor);
    auto minimap = dialog(2);
    minimap->init(company3);
    minimap->init(company3);
    EXPECT_FALSE(win_get_magic(magic_reliefmap));

    // No tree kinds: no tree editor.
    auto trees = dialog(23);
    trees->icon = 3;
    trees->init(company3);
    EXPECT_FALSE(win_get_magic(magic_edit_tree));
    EXPECT_EQ(trees->get_icon(company3), IMG_EMPTY);
    // Outside scripted scenarios the scenario information has no icon.
    auto info = dialog(31);
    info->icon = 3;
    EXPECT_EQ(info->get_icon(company3), IMG_EMPTY);
}

TEST_F(dialog_tool_test, network_clients_have_no_world_settings_and_no_enlarging) {
    env_t::networkmode = true;
    // Network mode with server at 0 is a client; the nonzero value further down turns the same
    // game into the server.
    env_t::server = 0;
    for (int n : {24, 26, 27}) {
        auto tool = dialog(n);
        tool->icon = 4;
        EXPECT_EQ(tool->get_icon(company3), IMG_EMPTY) << n;
        EXPECT_STREQ(tool->get_tooltip(company3), "deactivated in online mode") << n;
        // An empty icon alone would not stop a key or script from starting the tool, so init
        // itself has to refuse and open nothing.
        tool->init(company3);
        EXPECT_EQ(win_get_open_count(), 0) << n;
    }
    env_t::server = 13353;
    for (int n : {26, 27}) {
        auto tool = dialog(n);
        tool->icon = 4;
        EXPECT_EQ(tool->get_icon(company3), 4u) << n;
        tool->init(company3);
        // The windows of both tools may be open together here, because each tool looks for its own
        // kind.
        EXPECT_TRUE(tool->is_selected()) << n;
    }
    EXPECT_EQ(dialog(24)->get_icon(company3), IMG_EMPTY) << "not on the server either";
}

TEST_F(dialog_tool_test, the_mailbox_is_see_through_only_in_network_games) {
    const uint8 saved = env_t::chat_window_transparency;
    // A see-through mailbox takes both conditions: network mode and a transparency above 0. Each
    // of the two opaque rows lacks one of them.
    struct {
        bool network;
        uint8 transparency;
        bool opaque;
    } rows[] = {{false, 75, true}, {true, 75, false}, {true, 0, true}};
    for (const auto& row : rows) {
        env_t::networkmode = row.network;
        env_t::chat_window_transparency = row.transparency;
        // The settings are in place before the window is made and the window is destroyed after
        // each row, so no row sees a mailbox built with another row's values.
        dialog(4)->init(company3);
        auto* mailbox = dynamic_cast<message_frame_t*>(win_get_magic(magic_messageframe));
        ASSERT_NE(mailbox, nullptr);
        // The int conversion makes the message show a number; a uint8 would be streamed as a
        // character.
        EXPECT_EQ(mailbox->is_opaque(), row.opaque) << row.network << " " << int(row.transparency);
        destroy_all_win(true);
    }
    env_t::chat_window_transparency = saved;
    env_t::networkmode = false;
}

TEST_F(dialog_tool_test, loading_closes_everything_except_on_a_server) {
    auto* pinned = new goods_frame_t();
    // The window list takes the frame over: the test does not delete it, and the pointer must not
    // be used after the load dialog has closed it.
    create_win(pinned, w_info, magic_goodslist);
    dialog(13)->init(company3);
    dialog(12)->init(company3);
    // Only the load dialog is left of three windows opened: both the goods list and the save
    // dialog are gone.
    EXPECT_EQ(win_get_open_count(), 1);
    EXPECT_TRUE(is<loadsave_frame_t>(win_get_magic(magic_load_t)));
    // The scenario dialog shares the kind: one of the two at a time.
    dialog(30)->init(company3);
    // Loading and scenario dialogs answer to the same magic number, so only the class shows which
    // of them is open.
    EXPECT_TRUE(is<scenario_frame_t>(win_get_magic(magic_load_t)));
    EXPECT_EQ(win_get_open_count(), 1);

    destroy_all_win(true);
    env_t::server = 13353;
    create_win(new goods_frame_t(), w_info, magic_goodslist);
    dialog(13)->init(company3);
    dialog(12)->init(company3);
    EXPECT_TRUE(win_get_magic(magic_goodslist)) << "a server keeps its windows";
    // Even on a server, where other windows stay, the save dialog gives way to the load dialog.
    EXPECT_FALSE(win_get_magic(magic_save_t));
    gui_frame_t* file = win_get_magic(magic_load_t);
    ASSERT_TRUE(file);
    gui_frame_t* warning = win_get_top();
    ASSERT_TRUE(is<news_img>(warning));
    // The warning is placed relative to the file dialog, 20 pixels right and down, so both remain
    // visible wherever the dialog opens.
    EXPECT_EQ(win_get_pos(warning), win_get_pos(file) + scr_coord(20, 20));

    // Selected again where that closes the dialog: no warning beside a closed dialog.
    destroy_win(warning);
    env_t::second_open_closes_win = true;
    // Two windows are open now, the goods list and the file dialog. The second selection must
    // leave one; a warning opened beside the closed dialog would keep the count at two.
    const int before = win_get_open_count();
    dialog(12)->init(company3);
    EXPECT_FALSE(win_get_magic(magic_load_t));
    EXPECT_EQ(win_get_open_count(), before - 1);
}

TEST_F(dialog_tool_test, cost_tooltips_show_costs_negative_and_maintenance_per_month) {
    // Amounts are in hundredths: 12345 becomes 123.45, shown with a minus as a cost.
    EXPECT_STREQ(tooltip_with_price("Road", 12345), "Road, -123.45$");
    EXPECT_STREQ(tooltip_with_price_length("Road", 500, 7), "length: 7, Road: -5.00$");
    // Maintenance is scaled by 2^(shift - 18): 50 at shift 20 is 50 * 4 = 200, shown as 2.00, and
    // at shift 17 it is 50 / 2 = 25, shown as 0.25. The price of 100 is not scaled.
    world.set_ticks_per_world_month_shift(20);
    EXPECT_STREQ(tooltip_with_price_maintenance(&world, "Road", 100, 50), "Road, -1.00$ (2.00$)");
    world.set_ticks_per_world_month_shift(17);
    EXPECT_STREQ(tooltip_with_price_maintenance(&world, "Road", 100, 50), "Road, -1.00$ (0.25$)");
}

TEST_F(dialog_tool_test, error_messages_show_the_named_place_when_it_is_on_the_map) {
    // The position is read out of the message text. On this 8 x 8 map (3,4) exists and gives a
    // window with a location, while (300,4) falls back to the plain message.
    open_error_msg_win("Blocked @(3,4)");
    EXPECT_TRUE(is<news_loc>(win_get_top()));
    open_error_msg_win("Blocked @(300,4)");
    EXPECT_TRUE(is<news_img>(win_get_top()));
    open_error_msg_win("No place");
    EXPECT_TRUE(is<news_img>(win_get_top()));
    // With magic_none an error does not replace an earlier one, hence three windows at the end.
    EXPECT_EQ(win_get_record(win_get_top())->magic_number, magic_none);
    EXPECT_EQ(win_get_open_count(), 3);
}

} // namespace
