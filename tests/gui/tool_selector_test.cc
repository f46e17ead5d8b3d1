// The tool selector: grid sizing and paging, hit test, clicks on icons.
#include "gui/tool_selector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dataobj/environment.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"
#include "jorevent.h"
#include "jormenu.h"
#include "jorsys.h"
#include "jortool.h"
#include "toolbar_kit.h"

namespace {

using toolbar_kit::icon_tool_t;

// Runs the tool selector with real grids on a drawn 800 x 600 screen and checks layout, paging,
// hit areas, clicks and tooltips. Events are built by hand and given to the selector directly, or
// sent through the window manager where the icon bar itself is tested. The screen, the icon size
// and the toolbar limits are global, so each test sets what it needs and puts it back. Tests that
// select a tool need a world and use the second fixture, which shares none of this setup.
class tool_selector_test : public ::testing::Test {
protected:
    std::string font;
    // These initializers run when the fixture is built, before SetUp overwrites the globals, so
    // they hold the values TearDown must put back.
    scr_size saved_icon = env_t::iconsize;
    uint8 saved_width = env_t::toolbar_max_width, saved_height = env_t::toolbar_max_height;
    // add_tool_selector takes a bare pointer. The tools live here, in the fixture, and so outlast
    // the selectors, which are locals of the test bodies.
    std::vector<std::unique_ptr<icon_tool_t>> owned;

    void SetUp() override {
        font = gui_kit::start_screen(800, 600, "tool_selector");
        env_t::iconsize = scr_size(32, 32);
        // Zero sets no limit of its own; the grid then depends on the screen and the number of
        // tools.
        env_t::toolbar_max_width = env_t::toolbar_max_height = 0;
    }
    void TearDown() override {
        env_t::iconsize = saved_icon;
        env_t::toolbar_max_width = saved_width;
        env_t::toolbar_max_height = saved_height;
        gui_kit::stop_screen(font);
    }
    // Adds to what the selector already holds, so a test can mix these tools with others or fill
    // in steps.
    void fill(tool_selector_t& s, int n) {
        for (int i = 0; i < n; i++) {
            owned.push_back(std::make_unique<icon_tool_t>());
            s.add_tool_selector(owned.back().get());
        }
    }
    static event_t step(uint32 code) {
        event_t ev(EV_WINDOW_STEP);
        ev.ev_code = code;
        return ev;
    }
};

// All cases lay out 30 tools. The column rows is the number of rows allowed, height_rows the
// number the window really shows: 10 columns without a row limit need 30 / 10 = 3 of 15 allowed
// rows, while a limit of 2 leaves 20 cells and so a second page.
TEST_F(tool_selector_test, grid_wraps_pages_and_caps_columns_by_the_settings) {
    const scr_coord_val title = gui_theme_t::gui_titlebar_height;
    struct {
        uint8 max_width, max_height;
        bool allow_break;
        uint16 columns, rows;
        scr_coord_val height_rows;
        bool paged;
    } cases[] = {
        {0, 0, true, 15, 15, 2, false}, // 800 x 600: 23 columns at most, so two rows of 15
        {10, 0, true, 10, 15, 3, false}, {10, 2, true, 10, 2, 2, true},
        {1, 0, true, 3, 15, 10, false},  // the cap is at least 3 columns
        {0, 0, false, 30, 15, 1, false}, // the main menu is one row
    };
    for (auto c : cases) {
        env_t::toolbar_max_width = c.max_width;
        env_t::toolbar_max_height = c.max_height;
        tool_selector_t s("Tools", "", 1, c.allow_break);
        fill(s, 30);
        EXPECT_EQ(s.get_icon_columns(), c.columns) << int(c.max_width);
        EXPECT_EQ(s.get_icon_rows(), c.rows) << int(c.max_width);
        // The window is exactly as large as its grid: 10 columns and 2 rows give 320 wide and the
        // title bar plus 64 high.
        EXPECT_EQ(s.get_windowsize(), scr_size(c.columns * 32, title + 32 * c.height_rows))
            << int(c.max_width);
        EXPECT_EQ(s.has_next(), c.paged);
        if (c.paged) {
            // The end index is one past the last tool shown: the first page holds tools 0 to 19,
            // the second 20 to 29.
            EXPECT_EQ(s.get_disp_end(), 20);
            const event_t next = step(WINCODE_NEXT);
            s.infowin_event(&next);
            EXPECT_EQ(s.get_disp_start(), 20);
            EXPECT_EQ(s.get_disp_end(), 30);
            // On the last page a further step forward must change nothing, or the window would
            // show an empty grid.
            s.infowin_event(&next);
            EXPECT_EQ(s.get_disp_start(), 20);
            const event_t prev = step(WINCODE_PREV);
            s.infowin_event(&prev);
            EXPECT_EQ(s.get_disp_start(), 0);
        }
    }
}

TEST_F(tool_selector_test, tools_without_icon_are_left_out_and_an_empty_bar_is_a_title_bar) {
    tool_selector_t s("Tools", "", 1);
    // A plain tool_t has no icon, so adding it must not take up a cell.
    tool_t no_icon;
    s.add_tool_selector(&no_icon);
    EXPECT_EQ(s.get_tool_count(), 0u);
    EXPECT_TRUE(s.empty(nullptr));
    // With no tools there are no columns to give a width, so the bar falls back to 80.
    EXPECT_EQ(s.get_windowsize(), scr_size(80, gui_theme_t::gui_titlebar_height));
    // The separator takes a cell but gives the bar no icon.
    s.add_tool_selector(tool_t::dummy);
    EXPECT_EQ(s.get_tool_count(), 1u);
    EXPECT_TRUE(s.empty(nullptr));
    fill(s, 1);
    EXPECT_FALSE(s.empty(nullptr));
    // The id is the third constructor argument added to magic_toolbar; window records in savegames
    // are matched by it.
    EXPECT_EQ(s.get_rdwr_id(), uint32(magic_toolbar + 1));
    s.reset_tools();
    EXPECT_EQ(s.get_tool_count(), 0u);
    EXPECT_EQ(s.get_windowsize(), scr_size(80, gui_theme_t::gui_titlebar_height));
}

// The cases sit on the edges: 15 columns of 32 end at x = 479, so 480 misses, and two rows end at
// title + 63.
TEST_F(tool_selector_test, only_the_title_bar_and_occupied_cells_are_hit) {
    const int title = gui_theme_t::gui_titlebar_height;
    tool_selector_t s("Tools", "", 1);
    fill(s, 30); // two rows of 15
    struct {
        int x, y;
        bool hit;
    } cases[] = {
        {-1, 5, false},
        {5, -1, false},
        {5, 2, true},
        {479, title, true},
        {480, title, false},
        {0, title + 63, true},
        {14 * 32 + 5, title + 40, true},
        {5, title + 32 * 15, false},
    };
    for (auto c : cases) EXPECT_EQ(s.is_hit(c.x, c.y), c.hit) << c.x << "," << c.y;
    tool_selector_t last("Tools", "", 2);
    // 29 tools in rows of 15 leave 14 for the second row, so its cell 13 is hit and its cell 14 is
    // not, though both lie inside the window's rectangle.
    fill(last, 29); // the last cell of the second row is empty
    EXPECT_TRUE(last.is_hit(13 * 32 + 5, title + 40));
    EXPECT_FALSE(last.is_hit(14 * 32 + 5, title + 40));
}

class tool_selector_world_test : public toolbar_world_test_t {
protected:
    // The position is relative to the window's top left corner, title bar included, which is why
    // the clicks below add title to y.
    static event_t release(int x, int y, uint32 button) {
        event_t ev(EV_RELEASE);
        ev.ev_code = button;
        ev.mx = x;
        ev.my = y;
        return ev;
    }
};

TEST_F(tool_selector_world_test, a_click_selects_and_a_right_click_on_the_active_tool_returns_to_query) {
    const int title = gui_theme_t::gui_titlebar_height;
    const scr_size saved_icon = env_t::iconsize;
    // This fixture does not inherit the icon size of the other one, so the test sets it itself;
    // the click positions count on 32 pixel cells.
    env_t::iconsize = scr_size(32, 32);
    icon_tool_t first, second;
    tool_selector_t s("Tools", "", 1);
    s.add_tool_selector(&first);
    s.add_tool_selector(&second);
    // x = 40 lies in cell 40 / 32 = 1, the second tool; y is 5 pixels into the first row.
    const event_t left = release(40, title + 5, BUTTON_LEFT);
    EXPECT_TRUE(s.infowin_event(&left));
    EXPECT_EQ(world.get_tool(0), &second);
    // A right click on a tool that is not active is used up and changes nothing.
    const event_t right_first = release(5, title + 5, BUTTON_RIGHT);
    EXPECT_TRUE(s.infowin_event(&right_first));
    EXPECT_EQ(world.get_tool(0), &second);
    EXPECT_EQ(first.exits, 0);
    const event_t right = release(40, title + 5, BUTTON_RIGHT);
    EXPECT_TRUE(s.infowin_event(&right));
    EXPECT_EQ(world.get_tool(0), tool_t::general_tool[0]);
    // Closing the window with a general tool active returns to the query tool.
    EXPECT_TRUE(s.infowin_event(&left));
    event_t close(EV_WINDOW);
    close.ev_code = WINCODE_CLOSE;
    // The close is acted on but not reported as used up, unlike the clicks above.
    EXPECT_FALSE(s.infowin_event(&close));
    EXPECT_EQ(world.get_tool(0), tool_t::general_tool[0]);
    env_t::iconsize = saved_icon;
}

TEST_F(tool_selector_world_test, the_icon_bar_is_the_main_menu_and_takes_its_clicks) {
    const std::string font = gui_kit::start_screen(800, 600, "icon_bar");
    const scr_size saved_icon = env_t::iconsize;
    env_t::iconsize = scr_size(32, 32);
    toolbar_t* main = new toolbar_t(tool_t::TOOLBAR_TOOL, "", "");
    tool_t::toolbar_tool.append(main);
    icon_tool_t first, second;
    main->tools.append(&first);
    main->tools.append(&second);
    main->init(world.get_player(0));
    ASSERT_NE(main->get_tool_selector(), nullptr);
    // Two tools give two columns; the grid is no wider than its icons.
    EXPECT_EQ(main->get_tool_selector()->get_icon_columns(), 2);
    EXPECT_EQ(win_get_open_count(), 0); // drawn by the window manager, never a window
    // The bar has no title, so y = 5 is already on the icons. The answer holds one entry per
    // event, here press and release.
    const std::vector<bool> taken = gui_kit::script_t().press(40, 5).release(40, 5).run();
    EXPECT_EQ(taken, (std::vector<bool>{true, true}));
    EXPECT_EQ(world.get_tool(0), &second);
    // Beside the icons the bar still takes the click, below it the map gets it.
    EXPECT_EQ(gui_kit::script_t().press(300, 5).release(300, 5).run(), (std::vector<bool>{true, true}));
    EXPECT_EQ(world.get_tool(0), &second);
    // y = 100 is below the single 32 pixel row.
    EXPECT_EQ(gui_kit::script_t().press(40, 100).release(40, 100).run(), (std::vector<bool>{false, false}));
    // The active tool is a local of this test, so the world must get a lasting one before it goes
    // out of scope.
    world.set_tool(tool_t::general_tool[0], world.get_player(0));
    env_t::iconsize = saved_icon;
    gui_kit::stop_screen(font);
}

} // namespace

namespace {

TEST_F(tool_selector_world_test, the_icon_under_the_mouse_gives_its_tooltip) {
    const std::string font = gui_kit::start_screen(800, 600, "selector_tooltip");
    const scr_size saved_icon = env_t::iconsize;
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    env_t::iconsize = scr_size(32, 32);
    const int title = gui_theme_t::gui_titlebar_height;
    // The first toolbar serves as the main menu, so an empty one goes in ahead of the toolbar that
    // is to open as a window.
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL, "", ""));
    toolbar_t* bar = new toolbar_t(uint16(tool_t::TOOLBAR_TOOL + 1), "Roads", "");
    tool_t::toolbar_tool.append(bar);
    EXPECT_STREQ(bar->get_tooltip(nullptr), "Roads");
    for (const char* tip : {"first", "second"}) {
        icon_tool_t* tool = icon_tool();
        tool->tip = tip;
        bar->tools.append(tool);
    }
    bar->init(world.get_player(0));
    ASSERT_TRUE(bar->is_selected());
    // The window manager chose the place, so the mouse positions below are counted from it.
    const scr_coord at = win_get_pos(bar->get_tool_selector());
    struct {
        int x, y;
        const char* tip;
    } cases[] = {{40, title + 5, "second"}, {5, title + 31, "first"}, {5, title - 2, nullptr}};
    for (auto c : cases) {
        sys_event.mx = at.x + c.x;
        sys_event.my = at.y + c.y;
        // Drawing the windows is what looks up the tip for the mouse position, so each case needs
        // its own pass.
        display_all_win();
        EXPECT_STREQ(win_get_tooltip_text(), c.tip) << c.x << "," << c.y;
        win_display_flush(0);
    }
    destroy_all_win(true);
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
    env_t::iconsize = saved_icon;
    gui_kit::stop_screen(font);
}

} // namespace
