// Writes starting inputs for fuzz_convoy_command: every letter on the convoys of the small world
// and the refusals of ids, states, lines and schedule texts.
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::vector<std::string> seeds = {
        "n,1",           "w,2",
        "x,1",           "x,2",
        "f,2",           "s,2,1",
        "s,1,18",        "s,2,19",
        "l,2,1",         "l,2,1,1",
        "l,1,2",         "l,2,3",
        "l,2,70000",     "g,2,1|1|0,0,0,0,0,0|2,0,0,0,0,0|",
        "g,1,0|2|",      "g,2,0|1|1,2",
        "n,3",           "n,65535",
        "n,99999999999", "q,1",
        "d,2",           "r,2",
    };
    return write_seed_files(argv[1], seeds);
}
