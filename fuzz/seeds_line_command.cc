// Writes starting inputs for fuzz_line_command: every letter on the lines of the small world and
// the refusals of ids, line types, percentages and schedule texts.
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::vector<std::string> seeds = {
        "c,0,1,0,1|2|0,0,0,0,0,0|2,0,0,0,0,0|",
        "c,0,2,77,0|0|",
        "c,0,9,0,0|0|",
        "d,1",
        "d,3",
        "g,1,0|1|4,0,0,0,0,0|",
        "g,2,x",
        "t,0,1",
        "t,0,1,50",
        "t,0,1,0",
        "u,0",
        "w,1,1",
        "w,3,1",
        "w,1,2",
        "d,70000",
        "x,1",
        "c",
        " \x01t,0,1,100",
    };
    return write_seed_files(argv[1], seeds);
}
