// The toolbar of the tools each company selected last, most recent first, at most ten. There
// is one, made by the menu configuration and listed as the last toolbar.
#pragma once

#include "jormenu.h"
#include "tpl/vector_tpl.h"

class toolbar_last_used_t : public toolbar_t {
public:
    static constexpr int TOOL_LAST_USED = 1022;
    toolbar_last_used_t()
        : toolbar_t(uint16(TOOLBAR_TOOL + TOOL_LAST_USED), "Last used tools", "last_used.txt") {}
    ~toolbar_last_used_t() override;

    // Shows the company's list.
    void update(player_t* player) override;
    // Records a tool the company selected (not the schedule, change and rename tools).
    void append(tool_t* tool, player_t* player);
    // Empties every company's list (a game was loaded).
    void clear();
    // Drops a tool that is being deleted from every company's list and from the shown bar.
    void forget(const tool_t* tool);
    const vector_tpl<tool_t*>& get_list(uint8 player_nr) const { return all_tools[player_nr & 15]; }

    // The one object while the menu exists, else null.
    static toolbar_last_used_t* last_used_tools;

private:
    vector_tpl<tool_t*> all_tools[16];
};
