// The menu configuration: key texts, the numbered tools' settings and the toolbars.
#include <gtest/gtest.h>

#include <string>

#include "dataobj/tabfile.h"
#include "descriptor/desc_fixture.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/sound_desc.h"
#include "jormenu.h"
#include "jormenu_last_used.h"
#include "jortool.h"
#include "jortool_build_way.h"
#include "jortool_build_wayobj.h"
#include "utils/log_capture.h"

namespace {

// Tests of how menu configuration text becomes tools: first the key texts and the sort order of
// keyed tools on their own, then whole configurations passed through read_menu_entries. The
// results are read from static tables of tool_t, namely the numbered tools, char_to_tool and
// toolbar_tool, and from the captured log. As these tables and the skin pointers are global, the
// fixture installs its own skins, creates the tools, and undoes both after each test.
TEST(str_to_key, texts_give_their_key_codes) {
    // A text ends at a comma, and 0xFFFF means no key. F keys count from 256 for F1, so F3 is 256
    // + 2 = 258, while a lone F is the letter. A caret keeps the low five bits of a letter: r is
    // 114, giving 18, and A is 65, giving 1. A hash introduces a decimal code that must fit into
    // 16 bits, but alone it is the character itself.
    struct {
        const char* text;
        uint16 key;
    } cases[] = {
        {"a", 'a'},
        {"F,", 'F'},
        {"F", 'F'},
        {"F3", 258},
        {"F12,x", 267},
        {"F0", 0xFFFF},
        {"F256", 0xFFFF},
        {"^r", 18},
        {"^A", 1},
        {"^1", 0xFFFF},
        {"#43", 43},
        {"#99999", 0xFFFF},
        {"#", '#'},
        {"COMMA", 44},
        {"HOME,", 278},
        {"END", 279},
        {"\xC3\xA9", 0xE9},
        {"\xC3\xA9,", 0xE9},
        {"\xE2\x82\xAC", 0x20AC},
        {"\xC3\xA9x", 0xFFFF}, // more than one character
        {"\xC3", 0xFFFF},
        {"\xC3(", 0xFFFF},
        {"\xE2\x82", 0xFFFF},
        {"\xC0\x80", 0xFFFF},         // invalid UTF-8
        {"\xF0\x9F\x98\x80", 0xFFFF}, // beyond 16 bits
        {"xyz", 0xFFFF},
    };
    for (auto c : cases) EXPECT_EQ(str_to_key(c.text), c.key) << c.text;
}

TEST(compare_tool, orders_by_key_with_the_cases_of_a_letter_together) {
    tool_t a, upper_a, b;
    // Keys are compared with bit 0x20 cleared, and the full code decides only between equals. So
    // 'a' (0x61) counts as 0x41 and comes before 'B' (0x42), and 'A' comes before 'a'.
    a.command_key = 'a';
    upper_a.command_key = 'A';
    b.command_key = 'B';
    EXPECT_TRUE(compare_tool(&upper_a, &a));
    EXPECT_FALSE(compare_tool(&a, &upper_a));
    EXPECT_TRUE(compare_tool(&a, &b));
    EXPECT_FALSE(compare_tool(&b, &upper_a));
}

// The registry's tables with small skins in place; read() applies the given lines.
class menuconf_test : public ::testing::Test {
protected:
    // Filled when the fixture object is built, before SetUp replaces the pointers; TearDown puts
    // them back by the same indices.
    const skin_desc_t* saved[5] = {skinverwaltung_t::tool_icons_general, skinverwaltung_t::tool_icons_simple,
                                   skinverwaltung_t::tool_icons_dialoge,
                                   skinverwaltung_t::tool_icons_toolbars, skinverwaltung_t::cursor_general};
    sint16 saved_sound = sound_desc_t::compatible_sound_id[2];
    skin_desc_t* skins[5] = {};

    // Gives the skin consecutive image numbers from first on, so an icon number tells both the
    // skin and the index: 212 can only be image 12 of the simple tools' skin. The caller owns the
    // result.
    static skin_desc_t* make_skin(image_id first, int count) {
        skin_desc_t* skin = new skin_desc_t();
        skin->node_type = obj_menu;
        std::vector<image_id> ids;
        for (int i = 0; i < count; i++) ids.push_back(first + i);
        set_name(skin, "skin", 3);
        skin->children[2] = make_image_list(ids);
        return skin;
    }
    void SetUp() override {
        // The valid icons are 100 to 102 for general tools, 200 to 212 for simple ones, 400 and
        // 401 for dialogs, 300 to 303 for toolbars and 500 and 501 for cursors. The tests go one
        // past these ends on purpose.
        skins[0] = make_skin(100, 3);
        skins[1] = make_skin(200, 13);
        skins[2] = make_skin(400, 2);
        skins[3] = make_skin(300, 4);
        skins[4] = make_skin(500, 2);
        skinverwaltung_t::tool_icons_general = skins[0];
        skinverwaltung_t::tool_icons_simple = skins[1];
        skinverwaltung_t::tool_icons_dialoge = skins[2];
        skinverwaltung_t::tool_icons_toolbars = skins[3];
        skinverwaltung_t::cursor_general = skins[4];
        // Sound index 2 in a configuration line is looked up here and must arrive at the tool as
        // 42.
        sound_desc_t::compatible_sound_id[2] = 42;
        tool_t::init_menu();
    }
    void TearDown() override {
        // The tools are dropped while the skins still exist.
        tool_t::exit_menu();
        skinverwaltung_t::tool_icons_general = saved[0];
        skinverwaltung_t::tool_icons_simple = saved[1];
        skinverwaltung_t::tool_icons_dialoge = saved[2];
        skinverwaltung_t::tool_icons_toolbars = saved[3];
        skinverwaltung_t::cursor_general = saved[4];
        sound_desc_t::compatible_sound_id[2] = saved_sound;
        // The skins are deleted only after the global pointers have left them, so none of those
        // pointers refers to a freed skin.
        for (skin_desc_t* s : skins) delete_tree(s);
    }
    // Reads the lines ("key=value") as the menu configuration; the fatal text or null.
    const char* read(std::initializer_list<std::pair<const char*, const char*>> lines) {
        tabfileobj_t contents;
        for (auto& l : lines) contents.put(l.first, l.second);
        // Capturing starts before the read, and the text is copied into the member, so logged()
        // can search it after the capture object is gone. Faulty lines show up only there; the
        // returned text is for errors that stop the reading.
        log_capture_t capture(2);
        const char* error = tool_t::read_menu_entries(contents);
        log = capture.text();
        return error;
    }
    bool logged(const char* text) const { return log.find(text) != std::string::npos; }
    std::string log;
};

TEST_F(menuconf_test, numbered_tools_get_icon_cursor_sound_and_key) {
    // General tools take icon, cursor, sound and key in that order, simple and dialog tools only
    // icon and key. A field left empty keeps its place, as in "0,,2,^r", where 2 is the sound.
    ASSERT_EQ(read({{"general_tool[5]", "0,,2,^r"},
                    {"general_tool[2]", "3,1"},
                    {"general_tool[3]", " 1,7,0,#99999"},
                    {"simple_tool[3]", "12,#43"},
                    {"simple_tool[27]", "1,a"},
                    {"dialog_tool[1]", "skin,\xC3\xA9"}}),
              nullptr);
    const tool_t* five = tool_t::general_tool[5];
    EXPECT_EQ(five->icon, 100);
    EXPECT_EQ(five->cursor, IMG_EMPTY);
    EXPECT_EQ(five->ok_sound, 42);
    EXPECT_EQ(five->command_key, 18);
    // An icon one past the skin's images gives no icon; a cursor index does the same.
    EXPECT_EQ(tool_t::general_tool[2]->icon, IMG_EMPTY);
    // The bad icon does not spoil the rest of the line: cursor 1 is still read and is the last
    // image of its skin.
    EXPECT_EQ(tool_t::general_tool[2]->cursor, 501);
    EXPECT_TRUE(logged("wrong icon (3) given for general_tool[2]"));
    // The space before the 1 does not disturb the number.
    EXPECT_EQ(tool_t::general_tool[3]->icon, 101);
    EXPECT_EQ(tool_t::general_tool[3]->cursor, IMG_EMPTY);
    EXPECT_TRUE(logged("wrong cursor (7) given for general_tool[3]"));
    EXPECT_EQ(tool_t::general_tool[3]->ok_sound, -1);
    EXPECT_EQ(tool_t::general_tool[3]->command_key, 0xFFFF);
    EXPECT_EQ(tool_t::simple_tool[3]->icon, 212);
    EXPECT_EQ(tool_t::simple_tool[3]->command_key, 43);
    // An extra skin's name is not one of the extras here: no icon, the key still counts.
    EXPECT_EQ(tool_t::dialog_tool[1]->icon, IMG_EMPTY);
    EXPECT_EQ(tool_t::dialog_tool[1]->command_key, 0xE9);

    // The keyed tools, sorted by key with bit 0x20 cleared (so '+', 43, comes before ^R, 18).
    ASSERT_EQ(tool_t::char_to_tool.get_count(), 4u);
    // With bit 0x20 cleared the keys 43, 18, 0xE9 and 0xFFFF become 11, 18, 0xC9 and 0xFFDF, which
    // is the order here. A key text that was refused still leaves an entry with 0xFFFF, sorted
    // last.
    EXPECT_EQ(tool_t::char_to_tool[0], tool_t::simple_tool[3]);
    EXPECT_EQ(tool_t::char_to_tool[1], five);
    EXPECT_EQ(tool_t::char_to_tool[2], tool_t::dialog_tool[1]);
    EXPECT_EQ(tool_t::char_to_tool[3], tool_t::general_tool[3]);
}

TEST_F(menuconf_test, toolbars_are_numbered_in_first_naming_order_and_hold_their_entries) {
    // A new toolbar must carry the next free number when it is first named: after toolbar[1] comes
    // 2, so toolbar[3] is dropped while toolbar[2] is taken, and the last-used toolbar then
    // becomes number 3. Toolbar 2 has no line for index 4, so its line for index 5 is not reached.
    ASSERT_EQ(read({{"toolbar[0][0]", "toolbar[1],1,,ROADTOOLS,roadtools.txt"},
                    {"toolbar[0][1]", "toolbar[3],,,too early"},
                    {"toolbar[0][2]", "toolbar[2],2"},
                    {"toolbar[0][3]", "toolbar[LAST_USED],3"},
                    {"toolbar[0][4]", "general_tool[300]"},
                    {"toolbar[0][5]", "toolbar[300],,,far"},
                    {"toolbar[0][6]", "general_tool[44]"},
                    {"toolbar[1][0]", "general_tool[14],,,city_road"},
                    {"toolbar[1][1]", "general_tool[14],,,no such way"},
                    {"toolbar[1][2]", "ways(1,0)"},
                    {"toolbar[1][3]", "ways(1,0,2"},
                    {"toolbar[1][4]", "general_tool[1]"},
                    {"toolbar[1][5]", "toolbar[1],,,again"},
                    {"toolbar[1][6]", "bridges(1)),1"},
                    {"toolbar[2][0]", "general_tool[18],,,x"},
                    {"toolbar[2][1]", "simple_tool[8],,z"},
                    {"toolbar[2][2]", "buildings(34,1),7"},
                    {"toolbar[2][3]", "-,,x"},
                    {"toolbar[2][5]", "general_tool[0]"}}),
              nullptr);
    ASSERT_EQ(tool_t::toolbar_tool.get_count(), 4u);
    toolbar_t* main = tool_t::toolbar_tool[0];
    toolbar_t* road = tool_t::toolbar_tool[1];
    toolbar_t* rail = tool_t::toolbar_tool[2];
    EXPECT_EQ(main->get_id(), 0x8000);
    EXPECT_EQ(road->get_id(), 0x8001);
    EXPECT_STREQ(road->get_title(), "ROADTOOLS");
    EXPECT_STREQ(road->get_helpfile(), "roadtools.txt");
    EXPECT_EQ(road->icon, 301);
    EXPECT_STREQ(rail->get_title(), "Unnamed toolbar");
    EXPECT_TRUE(logged("Missing title for toolbar[2]"));
    EXPECT_STREQ(rail->get_helpfile(), "");
    ASSERT_EQ(tool_t::toolbar_tool[3], toolbar_last_used_t::last_used_tools);
    // The last-used toolbar stands at index 3 but keeps an id of its own instead of 0x8003.
    EXPECT_EQ(tool_t::toolbar_tool[3]->get_id(), 0x83FE);
    EXPECT_EQ(tool_t::toolbar_tool[3]->icon, 303);

    // Numbers are read in full: 300 is no tool and no toolbar, not 44.
    EXPECT_TRUE(logged("No general tool 300 defined (max 42)"));
    EXPECT_TRUE(logged("No general tool 44 defined (max 42)"));
    EXPECT_TRUE(logged("toolbar number 300"));
    // Three of the seven lines survive: toolbars 1 and 2 and the last-used one. A refused line is
    // skipped without ending the toolbar.
    ASSERT_EQ(main->tools.get_count(), 3u);
    EXPECT_EQ(main->tools[2], toolbar_last_used_t::last_used_tools);

    // Seven lines give four entries: the two with unbalanced parentheses and the one naming the
    // toolbar itself are left out.
    ASSERT_EQ(road->tools.get_count(), 4u);
    // The id is 0x1000 + 36: the old way builder with the city road as parameter is swapped for
    // the tool made for it.
    EXPECT_EQ(road->tools[0]->get_id(), 0x1024); // the city road builder
    EXPECT_TRUE(logged("replaced way-builder(id=14) with default param=cityroad by cityroad builder(id=36)"));
    auto* way = dynamic_cast<tool_build_way_t*>(road->tools[1]);
    ASSERT_NE(way, nullptr);
    // An entry with its own parameter gets its own tool object, so the shared one in the registry
    // stays unchanged.
    EXPECT_NE(road->tools[1], tool_t::general_tool[tool_t::TOOL_BUILD_WAY]);
    EXPECT_TRUE(way->look_toolbar);
    // The qualified call bypasses any override and reads the parameter as stored, even though no
    // such way exists.
    EXPECT_STREQ(way->tool_t::get_default_param(), "no such way");
    // The comma in the parentheses stays in the placeholder's text.
    EXPECT_EQ(road->tools[2]->get_id(), 0xFFFF);
    EXPECT_EQ(road->tools[2]->command_key, 1);
    EXPECT_STREQ(road->tools[2]->get_default_param(), "ways(1,0)");
    EXPECT_TRUE(logged("toolbar[1][3]: unbalanced parentheses"));
    EXPECT_TRUE(logged("toolbar[1][6]: unbalanced parentheses"));
    // Without own settings the registry's object itself stands in the toolbar.
    EXPECT_EQ(road->tools[3], tool_t::general_tool[tool_t::TOOL_REMOVER]);

    // A missing entry ends the toolbar.
    ASSERT_EQ(rail->tools.get_count(), 4u);
    auto* wayobj = dynamic_cast<tool_build_wayobj_t*>(rail->tools[0]);
    ASSERT_NE(wayobj, nullptr);
    EXPECT_TRUE(wayobj->look_toolbar);
    // Here the key alone is enough of an own setting to need a separate object; its id remains
    // that of simple tool 8.
    EXPECT_NE(rail->tools[1], tool_t::simple_tool[8]);
    EXPECT_EQ(rail->tools[1]->get_id(), 0x2008);
    EXPECT_EQ(rail->tools[1]->command_key, 'z');
    // A toolbar icon beyond the skin falls back to its first image; the placeholder keeps its text.
    EXPECT_EQ(rail->tools[2]->icon, 300);
    EXPECT_TRUE(logged("wrong icon (7) given for toolbar_tool[2][2]"));
    EXPECT_STREQ(rail->tools[2]->get_default_param(), "buildings(34,1),7");
    // The separator keeps its whole text as the parameter, so what follows the dash is not lost.
    EXPECT_STREQ(rail->tools[3]->get_default_param(), "-,,x");
}

TEST_F(menuconf_test, an_entry_naming_the_main_menu_is_fatal) {
    // The first line makes toolbar 1 known; its own entry then points back to the main menu, which
    // would make the menus contain each other.
    const char* error = read({{"toolbar[0][0]", "toolbar[1],,,SUB"}, {"toolbar[1][0]", "toolbar[0],1"}});
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "Error in menuconf: toolbar cannot call main toolbar toolbar[0],1");
    // Even after the fatal stop, and though no line named it, the last-used toolbar closes the
    // list.
    EXPECT_EQ(tool_t::toolbar_tool.back(), toolbar_last_used_t::last_used_tools);
}

} // namespace
