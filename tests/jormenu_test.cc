// Toolbars: hiding empty bars through every level, the public service's bar, the last-used list.
#include "jormenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bauer/wegbauer.h"
#include "descriptor/reader/infra_node_util.h"
#include "gui/tool_selector.h"
#include "jormenu_last_used.h"
#include "jortool.h"
#include "toolbar_kit.h"

namespace {

using toolbar_test = toolbar_world_test_t;

// update_toolbars() runs just once per change, so a single call has to settle the whole chain in
// both directions: filling c must bring a into the main menu, and emptying it must take a out
// again.
TEST_F(toolbar_test, a_bar_of_empty_bars_disappears_and_reappears_through_every_level) {
    // main menu -> a -> b -> c -> one tool: each level learns of the next one pass later.
    toolbar_t* main = add_bar("");
    toolbar_t* a = add_bar("A");
    toolbar_t* b = add_bar("B");
    toolbar_t* c = add_bar("C");
    main->tools.append(a);
    a->tools.append(b);
    b->tools.append(c);
    tool_t* tool = icon_tool();
    c->tools.append(tool);
    tool_t::update_toolbars();
    // A failed ASSERT ends the test here, so the lines below neither follow a null selector nor
    // ask an empty one for entry 0.
    ASSERT_NE(main->get_tool_selector(), nullptr);
    ASSERT_EQ(main->get_tool_selector()->get_tool_count(), 1u);
    EXPECT_EQ(main->get_tool_selector()->get_tool(0), a);
    EXPECT_EQ(a->get_icon(world.get_player(0)), 3);

    // Without an image the only tool of c no longer counts, which leaves c empty, then b, then a:
    // the main selector falls from 1 entry to 0 and a loses its icon.
    tool->icon = IMG_EMPTY;
    tool_t::update_toolbars();
    EXPECT_EQ(main->get_tool_selector()->get_tool_count(), 0u);
    EXPECT_EQ(a->get_icon(world.get_player(0)), IMG_EMPTY);
}

TEST_F(toolbar_test, placeholders_expand_and_the_public_service_bar_is_hidden_from_others) {
    toolbar_t* main = add_bar("");
    toolbar_t* edit = add_bar("EDITTOOLS");
    main->tools.append(edit);
    edit->tools.append(icon_tool());
    // An entry with id 0xFFFF and command_key 1 is a placeholder whose parameter says what it
    // expands to. Here "-" becomes one cell holding tool_t::dummy, so the bar counts 2 cells with
    // one real tool.
    tool_t separator(0xFFFF);
    separator.command_key = 1;
    separator.set_default_param("-");
    edit->tools.append(&separator);
    tool_t::update_toolbars();
    // The separator's cell is there (the bar's two cells), but company 0 sees no bar.
    EXPECT_EQ(edit->get_tool_selector()->get_tool_count(), 2u);
    EXPECT_EQ(edit->get_tool_selector()->get_tool(1), tool_t::dummy);
    // The icon depends on who asks: the same filled bar has none for company 0 and icon 3 for the
    // public player.
    EXPECT_EQ(edit->get_icon(world.get_player(0)), IMG_EMPTY);
    EXPECT_EQ(edit->get_icon(world.get_public_player()), 3);
    // init() returns false for both players, so its result does not tell whether the bar was
    // opened; is_selected() does.
    EXPECT_FALSE(edit->init(world.get_player(0)));
    EXPECT_FALSE(edit->is_selected());
    EXPECT_FALSE(edit->init(world.get_public_player()));
    EXPECT_TRUE(edit->is_selected());
    edit->exit(world.get_public_player());
    EXPECT_FALSE(edit->is_selected());
}

TEST_F(toolbar_test, the_last_used_list_keeps_ten_tools_most_recent_first) {
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL, "", ""));
    toolbar_last_used_t* last = new toolbar_last_used_t();
    tool_t::toolbar_tool.append(last);
    player_t* player = world.get_player(0);
    std::vector<tool_t*> tools;
    // Eleven distinct ids, 60 to 70, one more than the list holds.
    for (int i = 0; i < 11; i++) tools.push_back(icon_tool(uint16(tool_t::GENERAL_TOOL | (60 + i))));
    last->append(tools[0], player);
    last->append(tools[1], player);
    // Using a listed tool again moves it to the front without a second entry: 0, 1, 0 leaves two
    // entries with tools[0] first.
    last->append(tools[0], player);
    ASSERT_EQ(last->get_list(0).get_count(), 2u);
    EXPECT_EQ(last->get_list(0)[0], tools[0]);
    // tools[1] is listed already and just moves up. Tools 2 to 9 then fill the list to ten with
    // tools[0] in last place, and tools[10] pushes tools[0] out.
    for (int i = 1; i < 11; i++) last->append(tools[i], player);
    ASSERT_EQ(last->get_list(0).get_count(), 10u);
    EXPECT_EQ(last->get_list(0)[0], tools[10]);
    EXPECT_FALSE(last->get_list(0).is_contained(tools[0]));
    // The shown entries follow for the active company.
    EXPECT_EQ(last->get_tool_selector()->get_tool_count(), 10u);

    // Not recorded: no company, no icon, the schedule and rename tools.
    last->append(tools[0], nullptr);
    tool_t* schedule = icon_tool(uint16(int(tool_t::GENERAL_TOOL) | tool_t::TOOL_SCHEDULE_ADD));
    last->append(schedule, player);
    tool_t* rename = icon_tool(uint16(int(tool_t::SIMPLE_TOOL) | tool_t::TOOL_RENAME));
    last->append(rename, player);
    tool_t no_icon;
    last->append(&no_icon, player);
    // An accepted call would have put its tool in front, so tools[10] still standing first shows
    // that the four calls above were turned down.
    EXPECT_EQ(last->get_list(0)[0], tools[10]);
    last->clear();
    EXPECT_TRUE(last->get_list(0).empty());
}

TEST_F(toolbar_test, a_deleted_tool_leaves_the_last_used_lists_and_the_shown_bar) {
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL, "", ""));
    toolbar_last_used_t* last = new toolbar_last_used_t();
    tool_t::toolbar_tool.append(last);
    // last_used_tools points to this list while the tool is deleted, and goes back to null at the
    // end so that later tests do not find this list through it.
    toolbar_last_used_t::last_used_tools = last;
    player_t* player = world.get_player(0);
    player_t* other = world.get_player(1);
    tool_t* kept = icon_tool(uint16(tool_t::GENERAL_TOOL | 60));
    // Made with plain new because the test deletes this one itself.
    tool_t* gone = new toolbar_kit::icon_tool_t(uint16(tool_t::GENERAL_TOOL | 61));
    last->append(kept, player);
    last->append(gone, player);
    // The second company may be missing from the world, so its list is filled and checked only if
    // it is there.
    if (other) last->append(gone, other);
    ASSERT_EQ(last->get_tool_selector()->get_tool_count(), 2u);
    // Nothing is updated by hand between the delete and the checks: deleting the tool must by
    // itself take it out of both companies' lists and out of the shown bar.
    delete gone;
    ASSERT_EQ(last->get_list(0).get_count(), 1u);
    EXPECT_EQ(last->get_list(0)[0], kept);
    if (other) {
        EXPECT_TRUE(last->get_list(1).empty());
    }
    ASSERT_EQ(last->get_tool_selector()->get_tool_count(), 1u);
    EXPECT_EQ(last->get_tool_selector()->get_tool(0), kept);
    toolbar_last_used_t::last_used_tools = nullptr;
}

} // namespace

namespace {

// Way descriptors with builder tools, forgotten and freed at the end of the test.
struct way_descs_t {
    way_descs_t() { way_builder_t::clear_descs(); }
    // The descriptors are unregistered before they are freed, so the builder's list holds no
    // pointer to freed memory.
    ~way_descs_t() {
        way_builder_t::clear_descs();
        for (way_desc_t* d : made) infra_test::free_tree(d);
    }
    // The same pointer goes to the builder and into made; made is what the destructor frees from.
    void add(const infra_test::way_spec_t& spec) {
        made.push_back(infra_test::make_way(spec));
        way_builder_t::register_desc(made.back());
    }
    std::vector<way_desc_t*> made;
};

// Lists the parameters in the order of the cells. Each one becomes a std::string, so the shown
// tools must have a parameter that is not null.
std::vector<std::string> shown(const toolbar_t* bar) {
    std::vector<std::string> out;
    const tool_selector_t* s = bar->get_tool_selector();
    for (uint32 i = 0; i < s->get_tool_count(); i++) out.push_back(s->get_tool(i)->get_default_param());
    return out;
}

TEST_F(toolbar_test, tools_out_of_their_dates_are_left_out_while_the_timeline_runs) {
    way_descs_t ways;
    world.get_settings().set_use_timeline(1);
    const uint16 month = uint16(world.get_current_month());
    ways.add({.name = "current", .topspeed = 50, .intro = 100, .retire = 60000});
    // The dates are chosen around the current month: retiring in this month already counts as
    // retired, and an introduction in the next month is still to come.
    ways.add({.name = "retired", .topspeed = 60, .intro = 100, .retire = month});
    ways.add({.name = "future", .topspeed = 70, .intro = uint16(month + 1), .retire = 60000});
    toolbar_t* bar = add_bar("Roads");
    tool_t placeholder(0xFFFF);
    placeholder.command_key = 1;
    placeholder.set_default_param("ways(1,0)");
    bar->tools.append(&placeholder);
    // Plain entries naming a way: kept or left out by that way's dates.
    for (const char* name : {"future", "current"}) {
        tool_t* entry = icon_tool(uint16(int(tool_t::GENERAL_TOOL) | tool_t::TOOL_BUILD_WAY));
        entry->set_default_param(name);
        bar->tools.append(entry);
    }
    player_t* player = world.get_player(0);
    bar->update(player);
    // One "current" comes from the placeholder and one from the plain entry; the plain "future" is
    // left out as well.
    EXPECT_EQ(shown(bar), (std::vector<std::string>{"current", "current"}));
    world.get_settings().set_use_timeline(0);
    bar->update(player);
    // Without the timeline the placeholder yields its three ways, followed by the two plain
    // entries in the order they were appended.
    EXPECT_EQ(shown(bar), (std::vector<std::string>{"current", "retired", "future", "future", "current"}));
}

// The date rule of a tool: only tools building a dated descriptor named by their parameter
// depend on the month, of which only the low 16 bits count, 0 meaning no timeline.
TEST_F(toolbar_test, check_tool_availability_follows_the_descriptor_dates) {
    way_descs_t ways;
    const uint16 month = 24000;
    ways.add({.name = "current", .topspeed = 50, .intro = 100, .retire = 60000});
    // The introduction month is included and the retirement month is not: "retired" is available
    // at 23999 but not at 24000, "future" from 24001 on.
    ways.add({.name = "retired", .topspeed = 60, .intro = 100, .retire = month});
    ways.add({.name = "future", .topspeed = 70, .intro = uint16(month + 1), .retire = 60000});
    const uint16 way = uint16(int(tool_t::GENERAL_TOOL) | tool_t::TOOL_BUILD_WAY);
    // The id joins the kind of tool with its number. The last two rows keep the number of the way
    // builder but change the kind, so the date must not matter for them.
    struct Case {
        uint16 id;
        const char* param;
        uint64 time;
        bool available;
    } cases[] = {
        {way, "current", month, true},
        {way, "retired", month, false},
        {way, "retired", month - 1, true},
        {way, "future", month, false},
        {way, "future", month + 1, true},
        {way, "future", 0, true},                     // no timeline
        {way, "future", 0x10000, true},               // only the low 16 bits: 0
        {way, "future", (7ull << 16) | month, false}, // high bits ignored
        {way, "missing", month, true},
        {way, nullptr, month, true},
        {uint16(int(tool_t::GENERAL_TOOL) | tool_t::TOOL_QUERY), "future", month, true},
        {uint16(int(tool_t::SIMPLE_TOOL) | tool_t::TOOL_BUILD_WAY), "future", month, true},
        {uint16(int(tool_t::DIALOG_TOOL) | tool_t::TOOL_BUILD_WAY), "future", month, true},
    };
    for (const Case& c : cases) {
        tool_t tool(c.id);
        tool.set_default_param(c.param);
        // An unknown name or a null parameter leaves no descriptor to check, and the tool then
        // counts as available.
        EXPECT_EQ(check_tool_availability(&tool, c.time), c.available)
            << std::hex << c.id << " " << (c.param ? c.param : "(none)") << std::dec << " at " << c.time;
    }
    EXPECT_TRUE(check_tool_availability(nullptr, month));
}

} // namespace
