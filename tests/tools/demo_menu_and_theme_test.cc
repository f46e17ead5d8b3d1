// The shipped theme and menu, read as the program reads them at start-up (the theme with its
// skins first, then the pak set, then the menu): no warnings, the theme's skins in place, and
// every toolbar entry of the menu configuration a tool the registry has.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/tabfile.h"
#include "demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blit.h"
#include "display/display_fixture.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "../gui/gui_test_kit.h"
#include "../gui/theme_state.h"
#include "jormenu.h"
#include "obj/roadsign.h"
#include "jortool.h"
#include "utils/log_capture.h"

namespace {

class demo_menu_and_theme_test : public ::testing::Test {
protected:
    theme_state_t saved;
    std::string font_file;

    void SetUp() override {
        font_file = start_fake_display(320, 200, "demo_menu");
        demo_pakset::unload();
    }
    void TearDown() override {
        tool_t::exit_menu();
        stop_pakset_display(font_file);
    }
};

TEST_F(demo_menu_and_theme_test, theme_and_menu_load_cleanly_and_name_only_registered_tools) {
    const std::string theme = std::string(JOR_BUILD_DIR) + "/themes/themes.tab";
    {
        log_capture_t warnings(2);
        ASSERT_TRUE(gui_theme_t::themes_init(theme.c_str(), true));
        EXPECT_EQ(warnings.text(), "");
    }
    // The skins come with the theme, not with the pak set, so another theme replaces them.
    EXPECT_FALSE(std::filesystem::exists(demo_pakset::folder() + "menu.Button.pak"));
    ASSERT_NE(skinverwaltung_t::divider, nullptr);
    EXPECT_NE(gui_theme_t::button_tiles[0][1][1], IMG_EMPTY);
    EXPECT_NE(gui_theme_t::windowback[1][1], IMG_EMPTY);
    EXPECT_STREQ(env_t::default_theme.c_str(), theme.c_str());

    tool_t::init_menu();
    {
        log_capture_t warnings(2);
        ASSERT_TRUE(obj_reader_t::load(demo_pakset::folder().c_str(), "Loading the demo set"));
        ASSERT_TRUE(obj_reader_t::finish_loading());
        tool_t::read_menu(demo_pakset::folder());
        EXPECT_EQ(warnings.text(), "");
    }

    // Every toolbar entry the file names was taken: a tool number the registry lacks, or a
    // toolbar out of order, would have been skipped.
    tabfile_t file;
    ASSERT_TRUE(file.open((demo_pakset::folder() + "config/menuconf.tab").c_str()));
    tabfileobj_t contents;
    file.read(contents);
    uint32 toolbars = 0;
    for (uint32 k = 0;; k++) {
        uint32 entries = 0;
        while (*contents.get(("toolbar[" + std::to_string(k) + "][" + std::to_string(entries) + "]").c_str()))
            entries++;
        if (!entries) break;
        ASSERT_LT(k, tool_t::toolbar_tool.get_count());
        EXPECT_EQ(tool_t::toolbar_tool[k]->tools.get_count(), entries) << "toolbar " << k;
        toolbars++;
    }
    EXPECT_EQ(toolbars, 10u);
    // The configured toolbars, then the last-used one; the road toolbar opens the way tools.
    ASSERT_EQ(tool_t::toolbar_tool.get_count(), toolbars + 1);
    EXPECT_STREQ(tool_t::toolbar_tool[1]->get_default_param(), "ROADTOOLS");
    // Every numbered tool the registry has got its icon, and the player's tools their keys.
    for (uint32 i = 0; i < (uint32)tool_t::GENERAL_TOOL_COUNT; i++) {
        ASSERT_NE(tool_t::general_tool[i], nullptr) << i;
        EXPECT_NE(tool_t::general_tool[i]->icon, IMG_EMPTY) << "general tool " << i;
        EXPECT_NE(tool_t::general_tool[i]->cursor, IMG_EMPTY) << "general tool " << i;
    }
    for (uint32 i = 0; i < (uint32)tool_t::SIMPLE_TOOL_COUNT; i++) {
        if (!tool_t::simple_tool[i]) continue; // the empty slot
        EXPECT_NE(tool_t::simple_tool[i]->icon, IMG_EMPTY) << "simple tool " << i;
    }
    for (uint32 i = 0; i < (uint32)tool_t::DIALOG_TOOL_COUNT; i++) {
        ASSERT_NE(tool_t::dialog_tool[i], nullptr) << i;
        EXPECT_NE(tool_t::dialog_tool[i]->icon, IMG_EMPTY) << "dialog tool " << i;
    }
    // Every icon of the main menu has a picture of its own: two alike leave a player guessing
    // which one opens what.
    std::map<std::vector<PIXVAL>, uint32> pictures;
    const vector_tpl<tool_t*>& bar = tool_t::toolbar_tool[0]->tools;
    for (uint32 j = 0; j < bar.get_count(); j++) {
        if (bar[j] == tool_t::dummy || bar[j]->icon == IMG_EMPTY) continue;
        display_fillbox_wh_rgb(0, 0, 32, 32, 0, false);
        display_base_img(bar[j]->icon, 0, 0, 0, false, false);
        std::vector<PIXVAL> px;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) px.push_back(gui_kit::frame_pixel(x, y));
        const auto [at, fresh] = pictures.emplace(px, j);
        EXPECT_TRUE(fresh) << "main menu entries " << at->second << " and " << j << " look alike";
    }
    // A tool's cursor, drawn on the tile under the mouse, marks the tile's centre with a light
    // cross (the point the mouse picks) and keeps its picture below and right of it, never up
    // and left where it would stand beside what the player aims at.
    const roadsign_desc_t* signal = roadsign_t::find_desc("rail_signal");
    ASSERT_TRUE(signal && signal->get_builder());
    const struct {
        const char* name;
        image_id cursor;
    } cursors[] = {{"query", tool_t::general_tool[tool_t::TOOL_QUERY]->cursor},
                   {"remover", tool_t::general_tool[tool_t::TOOL_REMOVER]->cursor},
                   {"signal", signal->get_builder()->cursor}};
    const int tile = 64, cx = tile / 2, cy = tile * 3 / 4; // the demo set's tile width
    for (const auto& c : cursors) {
        SCOPED_TRACE(c.name);
        display_fillbox_wh_rgb(0, 0, 128, 128, 0, false);
        display_base_img(c.cursor, 0, 0, 0, false, false);
        const PIXVAL mark = gui_kit::frame_pixel(cx, cy); // RGB 565
        EXPECT_TRUE((mark >> 11) >= 28 && ((mark >> 5) & 63) >= 56 && (mark & 31) >= 28) << mark;
        int up_left = 0;
        for (int y = 0; y < cy - 5; y++)
            for (int x = 0; x < cx - 5; x++) up_left += gui_kit::frame_pixel(x, y) != 0;
        EXPECT_EQ(up_left, 0);
    }
    EXPECT_EQ(tool_t::general_tool[tool_t::TOOL_QUERY]->command_key, 'q');
    EXPECT_GE(tool_t::char_to_tool.get_count(), 80u);
    // No two tools share a key: the first would hide the second.
    for (uint32 i = 1; i < tool_t::char_to_tool.get_count(); i++) {
        EXPECT_NE(tool_t::char_to_tool[i - 1]->command_key, tool_t::char_to_tool[i]->command_key)
            << tool_t::char_to_tool[i]->command_key;
    }
}

} // namespace
