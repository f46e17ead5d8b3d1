// Writes whole savegames of small worlds (hills, water, trees, texts, several companies) in each
// fuzzed version, and one in an old layout, as seeds for the world loader.
#include <cstdio>
#include <string>

#include "../tests/generated_world.h"
#include "../tests/savegame_writer.h"
#include "jorworld.h"
#include "map_stream.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    karte_t world;
    for (int v = 0; v < 4; v++) {
        const long header = write_map_header(tmp, v);
        if (!header) return 1;
        generated_world::make(world, 12, 9);
        world.init_new_player(3, player_t::AI_PASSENGER);
        world.lookup_kartenboden(2, 2)->set_text("Harbour");
        {
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
            world.save(&f, true);
            if (f.close()) return 1;
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/savegame_" + std::to_string(v)))
            return 1;
    }
    // The oldest fuzzed version (0.99.17) also in the hand-written old layout of the tests.
    const long header = write_map_header(tmp, 3);
    generated_world::make(world, 10, 10);
    if (!header || !savegame_writer::write(tmp, map_versions[3], world, savegame_writer::old_game_t()))
        return 1;
    if (!write_stream_seed(tmp, header, {(unsigned char)3}, dir + "/savegame_old")) return 1;
    remove(tmp.c_str());
    return 0;
}
