// Test helper for toolbars and tool selectors: a small world with the menu tools made and
// company 0 active, tools with icons that the test owns, and a filler's tools read back.
#pragma once

#include <memory>
#include <vector>

#include "gui/tool_selector.h"
#include "jormenu.h"
#include "jortool.h"
#include "tpl/vector_tpl.h"
#include "world_fixture.h"

namespace toolbar_kit {

// A tool with an icon and a tooltip that counts its exits.
class icon_tool_t : public tool_t {
public:
    explicit icon_tool_t(uint16 id = uint16(GENERAL_TOOL | 90)) : tool_t(id) { icon = 7; }
    bool exit(player_t*) override {
        exits++;
        return true;
    }
    const char* get_tooltip(const player_t*) const override { return tip; }
    int exits = 0;
    const char* tip = nullptr;
};

// The tools a menu filler puts into a fresh selector, in order.
template <class fill_t>
vector_tpl<tool_t*> menu_tools(fill_t fill) {
    tool_selector_t selector("", "", 1);
    fill(&selector);
    vector_tpl<tool_t*> tools;
    for (uint32 i = 0; i < selector.get_tool_count(); i++) tools.append(selector.get_tool(i));
    return tools;
}

} // namespace toolbar_kit

class toolbar_world_test_t : public world_test_t {
protected:
    std::vector<std::unique_ptr<tool_t>> owned;

    void SetUp() override {
        world_test_t::SetUp();
        make_map(4, 4);
        tool_t::init_menu();
        world.switch_active_player(0, true);
    }
    void TearDown() override {
        world.set_tool(tool_t::general_tool[0], world.get_player(0));
        tool_t::exit_menu();
        world_test_t::TearDown();
    }
    // A tool with an icon, owned by the test.
    toolbar_kit::icon_tool_t* icon_tool(uint16 id = uint16(tool_t::GENERAL_TOOL | 90)) {
        owned.push_back(std::make_unique<toolbar_kit::icon_tool_t>(id));
        return static_cast<toolbar_kit::icon_tool_t*>(owned.back().get());
    }
    // A toolbar with an icon, listed next in toolbar_tool (which owns it).
    toolbar_t* add_bar(const char* title) {
        const uint32 n = tool_t::toolbar_tool.get_count();
        toolbar_t* bar = new toolbar_t(uint16(tool_t::TOOLBAR_TOOL + n), title, "");
        bar->icon = 3;
        tool_t::toolbar_tool.append(bar);
        return bar;
    }
};
