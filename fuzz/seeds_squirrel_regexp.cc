// Writes starting inputs for fuzz_squirrel_regexp: pattern, newline, text.
#include <string>

#include "seed_files.h"

// Hands nine pattern and text pairs to write_seed_files, with the first newline of each string as
// the divider: "a{2,3}b" is paired with "aaab".
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        "[a-z]+[0-9]*\nabc123", "^(cat|dog)s?$\ncats",    "(\\w+)@(\\w+)\nmail: joe@host now",
        "a{2,3}b\naaab",        "\\m()\nf(a(b)c) tail",   "((a)(b))+\nababab",
        "(?:ab)+(c)\nababc",    "[^0-9].\\b\\s\\d\na1 2", "a*a|b?c{1,}\\.x$\naac.x",
    };
    return write_seed_files(argv[1], seeds);
}
