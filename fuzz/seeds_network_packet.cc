// Writes packet streams as seeds: a step, a chat, a tool command with its state, a header-only
// packet followed by a step, and headers of wrong size and version.
#include <string>
#include <vector>

#include "network/nwc_chat.h"
#include "network/nwc_step.h"
#include "seed_files.h"

namespace {
std::vector<unsigned char> bytes(std::initializer_list<int> list) {
    std::vector<unsigned char> v;
    for (int b : list) v.push_back((unsigned char)b);
    return v;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const auto step = bytes({0x12, 0, 1, 0, 0x10, 0, 0, 0, 0, 0, 0xE8, 3, 0, 0, 7, 0, 0, 0});
    std::vector<std::vector<unsigned char>> seeds;
    std::vector<unsigned char> s = {0x00};
    s.insert(s.end(), step.begin(), step.end());
    seeds.push_back(s);
    // A chat: prefix, "hi", company 4, "Ada", no destination.
    seeds.push_back(
        bytes({0x83, 19, 0, 1, 0, 3, 0, 0, 0, 0, 0, 2, 0, 'h', 'i', 4, 3, 0, 'A', 'd', 'a', 0, 0}));
    // A tool request with three bytes of tool state.
    std::vector<unsigned char> tool = bytes(
        {0x85, 51, 0, 1, 0, 8, 0, 0, 0, 0, 0, 5, 0,    0,    0,    7, 0, 0,   0, 0, 4, 0, 0, 0, 1, 0, 0, 0,
         2,    0,  3, 0, 4, 0, 0, 1, 0, 2, 0, 1, 0x10, 0xFF, 0xFF, 1, 0, 'x', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    tool.push_back(9);
    tool.push_back(8);
    tool.push_back(7);
    seeds.push_back(tool);
    s = bytes({0x07, 6, 0, 1, 0, 2, 0});
    s.insert(s.end(), step.begin(), step.end());
    seeds.push_back(s);
    seeds.push_back(bytes({0x01, 5, 0, 1, 0, 2, 0}));
    seeds.push_back(bytes({0x02, 1, 0x20, 1, 0, 2, 0}));
    seeds.push_back(bytes({0x03, 12, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    return write_seed_files(argv[1], seeds);
}
