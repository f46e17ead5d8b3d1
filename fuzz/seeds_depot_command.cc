// Writes depot command texts for the depot tool's fuzz target: every letter on the small
// world's depots and convoys, with the acting company in the first byte.
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const char* texts[] = {
        "a,0,0,0,0,Engine", "i,0,0,0,1,Wagon",    "a,0,0,0,1,Wagon", "r,0,0,0,1,0",   "R,0,0,0,1,1",
        "s,0,0,0,0,Wagon",  "b,0,0,0,1",          "B,0,0,0,0",       "c,0,0,0,1",     "d,0,0,0,1",
        "v,0,0,0,1",        "l,0,0,0,0,",         "d,1,0,0,2",       "b,0,0,0,65535", "r,0,0,0,1,9999999999",
        "x,0,0,0,1",        " a,0,0,0,1,Nothing", "b,-1,0,0,1"};
    std::vector<std::string> seeds;
    for (char actor : {'\0', '\1', '\2'})
        for (const char* t : texts) seeds.push_back(std::string(1, actor) + t);
    return write_seed_files(argv[1], seeds);
}
