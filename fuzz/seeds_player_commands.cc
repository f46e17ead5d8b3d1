// Writes starting inputs for fuzz_player_commands: the first byte picks the tool (0 company,
// 1 traffic light, 2 city, 3 rename, 4 message, 5 sign; plus 8 times the acting company's slot),
// followed by a command of each kind on the small world's objects and some refusals.
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::pair<char, const char*> texts[] = {
        {0, "$,0,500"},
        {0, "a,2,0"},
        {0, "c,0,8,16"},
        {0, "c,0,8,999"},
        {0, "f,0"},
        {1, "1,0,0,1,200"},
        {1, "1,0,0,0,100"},
        {1, "1,0,0,2,7"},
        {1, "1,0,0,3,90"},
        {1, "1,0,0,4,1"},
        {2, "g1,0,0"},
        {2, "g-1,0,1"},
        {3, "h1,Name, with comma"},
        {3, "l1,Line"},
        {3, "c1,Car"},
        {3, "p0,Company"},
        {3, "t0,Town"},
        {3, "f1,0,0,Factory"},
        {3, "m1,0,0,Label"},
        {3, "h70000,x"},
        {4, "8,hello"},
        {4, "32776,local"},
        {4, "11,high"},
        {5, "1,0,0,2,r"},
        {5, "2,0,0,1,s"},
        {5, "2,0,0,1,q"},
    };
    std::vector<std::string> seeds;
    for (char actor : {0, 1, 2})
        for (const auto& t : texts) seeds.push_back(std::string(1, char(t.first + 8 * actor)) + t.second);
    return write_seed_files(argv[1], seeds);
}
