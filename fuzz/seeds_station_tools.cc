// Writes tool uses for the station tools' fuzz target: stops on the road and the track, an
// extension, docks on the coast and the shore, depots, a move, a merge and a stop made public.
#include <string>
#include <vector>

#include "seed_files.h"

namespace {
// One use: tool (0 station, 1 depot, 2 mover, 3 public, 4 merger) plus 8 times the company,
// flags, x, y, height offset and the name index (+128: a rotation text follows).
std::string use(int tool, int company, int flags, int x, int y, int name, const std::string& rotation = "") {
    std::string s;
    s += (char)(tool + 8 * company);
    s += (char)flags;
    s += (char)x;
    s += (char)y;
    s += (char)0;
    s += (char)(name | (rotation.empty() ? 0 : 0x80));
    if (!rotation.empty()) {
        s += (char)rotation.size();
        s += rotation;
    }
    return s;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::vector<std::string> seeds = {
        use(0, 0, 0, 3, 2, 0) + use(0, 0, 0, 3, 3, 4) + use(0, 0, 0, 1, 3, 5, "1"),
        use(0, 0, 2, 0, 2, 0) + use(0, 0, 0, 6, 2, 0),
        use(0, 2, 0, 1, 5, 2) + use(0, 2, 0, 2, 5, 3) + use(0, 2, 0, 3, 5, 3),
        use(0, 0, 0, 7, 1, 6) + use(0, 0, 0, 7, 2, 7) + use(0, 0, 0, 7, 3, 7),
        use(0, 0, 0, 7, 5, 8) + use(0, 0, 0, 7, 6, 8, "1") + use(0, 0, 0, 7, 7, 8, "x"),
        use(1, 0, 0, 0, 2, 9) + use(1, 2, 0, 6, 5, 10) + use(1, 0, 0, 9, 3, 11),
        use(0, 0, 0, 3, 2, 0) + use(2, 0, 0, 2, 2, 0) + use(2, 0, 0, 3, 2, 0),
        use(4, 0, 0, 2, 2, 0) + use(4, 0, 0, 4, 2, 0) + use(3, 0, 0, 2, 2, 0) + use(3, 0, 2, 2, 2, 0),
        use(0, 1, 0, 5, 2, 1) + use(0, 0, 0, 5, 2, 12) + use(0, 0, 0, 5, 2, 13, "-2"),
    };
    return write_seed_files(argv[1], seeds);
}
