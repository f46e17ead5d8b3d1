// Writes starting inputs for fuzz_utf8: valid texts and the interesting invalid forms.
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        "plain ascii",
        "\xC3\xA9t\xC3\xA9",
        "\xE2\x82\xAC 5",
        "\xF0\x9F\x98\x80",
        "\xC0\xA9\xE0\x80\x80\xED\xA0\x80",
        "\xF4\x90\x80\x80\xF5\xFF",
        "\xC3\x41\xE2\x82",
        "\x80\x80\xBF",
    };
    return write_seed_files(argv[1], seeds);
}
