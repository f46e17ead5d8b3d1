// Writes tool commands for the tool command target: every number of each table, as work on
// the road and as init, and a second click of a two-click tool that carries its start.
#include <string>
#include <vector>

#include "jortool.h"
#include "seed_files.h"

namespace {

std::string command(uint8 kind, uint8 number, uint8 bits, sint8 x, sint8 y, const std::string& param,
                    const std::string& custom = "") {
    std::string s;
    s += char(kind);
    s += char(number);
    s += char(tool_t::WFL_LOCAL);
    s += char(bits);
    s += char(x);
    s += char(y);
    s += char(0);
    s += char(param.size());
    return s + param + custom;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::vector<std::string> seeds;
    const int counts[] = {tool_t::GENERAL_TOOL_COUNT, tool_t::SIMPLE_TOOL_COUNT, tool_t::DIALOG_TOOL_COUNT};
    for (uint8 kind = 0; kind < 3; kind++) {
        for (int n = 0; n < counts[kind]; n++) {
            seeds.push_back(command(kind, (uint8)n, 0, 5, 4, "road"));
            seeds.push_back(command(kind, (uint8)n, 1, 6, 6, "1"));
        }
    }
    // Not the first click, start (2, 4, 0): the way remover along the road.
    const std::string second_click("\0\2\0\4\0\0", 6);
    seeds.push_back(command(0, tool_t::TOOL_WAYREMOVER, 0, 12, 4, "1", second_click));
    seeds.push_back(command(0, tool_t::TOOL_BUILD_WAYOBJ, 0, 6, 9, "", second_click));
    return write_seed_files(argv[1], seeds);
}
