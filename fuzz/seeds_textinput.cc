// Writes starting inputs for fuzz_textinput: a capacity byte, a starting buffer, then steps.
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        std::string("\x10hello\x00", 7) + "\x01\x14\x01" + "\x01\x08\x00" + "\x20\xC3\xA4z",
        std::string("\x05\xE2\x82\xAC\x80\xFF") + "\x01\x7F\x00" + "\x02\x05\x20",
        std::string("\x2F") + "one two" + std::string("\x00", 1) + "\x05\x14\x01\x09\x13\x01\x0A\x20\x00",
        std::string("\x01\x41") + "\x3C\xF0\x9F\x98\x80\xC0\xAF",
    };
    return write_seed_files(argv[1], seeds);
}
