// Writes starting inputs for fuzz_loadsave: small savegames in every mode, each behind the
// selector byte that the target expects.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "loadsave_sequence.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/.seed_" + std::to_string(getpid()) + ".sve";
    const loadsave_t::mode_t modes[] = {loadsave_t::binary,     loadsave_t::xml,   loadsave_t::zipped,
                                        loadsave_t::xml_zipped, loadsave_t::bzip2, loadsave_t::xml_bzip2};
    int n = 0;
    for (loadsave_t::mode_t m : modes) {
        {
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), m, "seedpak/", "0.120.8.22")) return 1;
            for (int round = 0; round < 4; round++) fuzz_rdwr_round(&f, round);
            if (f.close()) return 1;
        }
        std::ifstream in(tmp, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        // As written (the reader detects the compression), directly and buffered.
        for (char select : {'\0', '\4'}) {
            std::ofstream out(dir + "/seed_" + std::to_string(n++), std::ios::binary);
            out << select << bytes;
        }
        // Uncompressed content, for the target to pack again.
        if (m == loadsave_t::binary || m == loadsave_t::xml) {
            for (char select : {'\1', '\2', '\5'}) {
                std::ofstream out(dir + "/seed_" + std::to_string(n++), std::ios::binary);
                out << select << bytes;
            }
        }
    }
    remove(tmp.c_str());
    return 0;
}
