// Writes tool commands for the tool command target: every number of each table, as work on
// the road and as init, and a second click of a two-click tool that carries its start.
#include <initializer_list>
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
    // The map editor's tools on free land, with their parameters.
    const struct {
        uint8 number;
        const char* param;
    } editor[] = {{tool_t::TOOL_ADD_CITY, ""},
                  {tool_t::TOOL_CHANGE_CITY_SIZE, "-100"},
                  {tool_t::TOOL_BUILD_HOUSE, "0AMuseum"},
                  {tool_t::TOOL_BUILD_HOUSE, "11Obelisk"},
                  {tool_t::TOOL_BUILD_LAND_CHAIN, "1#100,Stahlwerk"},
                  {tool_t::TOOL_CITY_CHAIN, "00,Holzfarm"},
                  {tool_t::TOOL_BUILD_FACTORY, "01250,Kohlebergwerk"},
                  {tool_t::TOOL_BUY_HOUSE, ""},
                  {tool_t::TOOL_ROTATE_BUILDING, ""}};
    for (const auto& e : editor) seeds.push_back(command(0, e.number, 0, 20, 20, e.param));
    // The parameters the placing dialogs build: trees, turned and automatic buildings, and the
    // largest production a factory dialog writes.
    const struct {
        uint8 number;
        const char* param;
    } dialogs[] = {{tool_t::TOOL_PLANT_TREE, "10,Oak"},
                   {tool_t::TOOL_PLANT_TREE, "01,Birch"},
                   {tool_t::TOOL_BUILD_HOUSE, "0#Museum"},
                   {tool_t::TOOL_BUILD_HOUSE, "1ARES_house"},
                   {tool_t::TOOL_BUILD_FACTORY, "002147483647,Kohlebergwerk"},
                   {tool_t::TOOL_BUILD_LAND_CHAIN, "0340,Stahlwerk"}};
    for (const auto& d : dialogs) seeds.push_back(command(0, d.number, 0, 20, 20, d.param));
    // The house tool's list after the two-click state: a count, then 16-bit lengths and names.
    auto names = [](std::initializer_list<const char*> list, uint32 count) {
        std::string s("\1\0\0\0\0\0", 6);
        for (int i = 0; i < 4; i++) s += char(count >> (8 * i));
        for (const char* n : list) {
            const std::string name(n);
            s += char(name.size());
            s += char(0);
            s += name;
        }
        return s;
    };
    seeds.push_back(
        command(0, tool_t::TOOL_BUILD_HOUSE, 0, 20, 20, "10Museum", names({"Museum", "Obelisk"}, 2)));
    seeds.push_back(command(0, tool_t::TOOL_BUILD_HOUSE, 0, 20, 20, "10Museum", names({"Museum"}, 70000)));
    return write_seed_files(argv[1], seeds);
}
