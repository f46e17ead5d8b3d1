// Writes starting inputs for fuzz_input into the folder given as argv[1]: a double click,
// a held button, keys with modifiers, texts and a paste.
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::vector<std::vector<unsigned char>> seeds = {
        {0, 1, 5, 5, 8, 10, 1, 1, 5, 5, 8, 10, 0, 1, 5, 5, 1, 1, 5, 5, 8, 10},
        {0, 1, 0, 0, 8, 200, 8, 200, 8, 30, 2, 4, 4, 1},
        {3, 1, 'c', 0, 0, 0x4, 3, 1, 0x60, 1, 0, 0, 3, 0, 'c', 0, 0, 0},
        {4, 2, 0xc3, 0xa9, 4, 6, 0xe6, 0x97, 0xa5, 0xe6, 0x9c, 0xac, 4, 3, 0xff, 0x80, 0xc3},
        {7, 10, 'a', 0xc3, 0xa4, 'b', 'c', 'd', 'e', 'f', 'g', 'h', 5, 5, 2, 6, 60, 40},
    };
    return write_seed_files(argv[1], seeds);
}
