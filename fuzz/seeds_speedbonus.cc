// Writes starting inputs for fuzz_speedbonus: saved tables of a few timelines.
#include <filesystem>
#include <fstream>
#include <string>

#include "bauer/vehikelbauer.h"
#include "stream_seed.h"

// Turns three small speed bonus tables into saved streams by way of the game's own reader and
// writer. Each table is written as a config file, loaded into the vehicle builder's shared state,
// saved behind a stream header and handed to write_stream_seed with the header's length. The state
// is cleared before each load.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const char* tables[] = {"road=1900,30,1950,60\n", "track=1850,40,1900,80,1950,120\nair=1930,400\n",
                            "water=2000,-5,1900,0\n"};
    const std::string stream = dir + "/stream.tmp";
    int n = 0;
    for (const char* table : tables) {
        std::filesystem::create_directories(dir + "/pak/config");
        // The unnamed stream is destroyed at the end of this statement, so the table is on disk
        // before speedbonus_init looks for it.
        std::ofstream(dir + "/pak/config/speedbonus.tab") << table;
        vehicle_builder_t::clear_speedbonus();
        if (!vehicle_builder_t::speedbonus_init(dir + "/pak/")) return 1;
        const long header = write_stream_header(stream, "0.120.8");
        {
            loadsave_t f;
            if (!f.wr_open(stream.c_str(), loadsave_t::binary, "pak/", "0.120.8")) return 1;
            vehicle_builder_t::rdwr_speedbonus(&f);
            if (f.close()) return 1;
        }
        if (!header || !write_stream_seed(stream, header, {}, dir + "/seed_" + std::to_string(n++))) return 1;
    }
    std::filesystem::remove_all(dir + "/pak");
    remove(stream.c_str());
    return 0;
}
