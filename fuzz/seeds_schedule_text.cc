// Writes starting inputs for fuzz_schedule_text: written forms, each refusal of the reader, and
// a text of 255 entries.
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::string many = "0|1|";
    for (int i = 0; i < 255; i++) many += "1,2,0,0,0,0|";
    const std::vector<std::string> seeds = {
        "1|1|12,34,5,50,0,0|40,8,6,0,0,0|",
        "0|2|",
        "3",
        "0|1",
        "1|1|12,34,5,50,0,0",
        "1|1|12,34,5|",
        "0|1|1,2,3,4,5,6,7|",
        "0|2|-1,65537,300,-5,-1,2|1,1,1,1,1,1|",
        "9|1|1,1,0,0,0,0|\x80",
        many,
    };
    return write_seed_files(argv[1], seeds);
}
