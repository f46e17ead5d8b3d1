// The industry growth command: one step of the factory builder's industry growth each time it is
// chosen; it travels to every machine and is never kept as the selected tool.
#pragma once

#include "jortool_simple.h"

class tool_increase_industry_t : public simple_tool_t<'n'> {
public:
    static constexpr int NUMBER = 3;

    tool_increase_industry_t() : simple_tool_t(NUMBER) {}
    const char* get_tooltip(const player_t* player) const override;
    bool init(player_t* player) override;
};
