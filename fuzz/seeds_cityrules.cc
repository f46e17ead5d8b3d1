// Writes starting inputs for fuzz_cityrules: rules files (the game's own among them) marked with
// a first byte of 0, and the savegame records of the rule sets they give.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "jorcity.h"
#include "stream_seed.h"

// Makes two seeds from each rules text: the text itself behind a 0 byte, and behind a 1 byte the
// savegame record of the rules loaded from it. As n advances twice per text, texts get even
// numbers and records odd ones. The rules reach the record through a temporary config folder,
// which is removed at the end along with the stream file.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    env_t::user_dir = nullptr;
    std::vector<std::string> files = {
        "cluster_factor=3\nhouse_1=.s. S.S ...\nhouse_1.chance=-8\nroad_1=..... ..S.. .U.U. ..s.. .....\n",
        "res_start_score=70000\nhouse_1=... .X. ...\nhouse_2=.x. ... ...\nhouse_4=...\n",
        "road_1=n.....s ....... ....... ...X... ....... ....... S.....n\nroad_1.chance=4\nroad_2=..\n",
    };
    std::ifstream own(std::string(JOR_SOURCE_DIR) + "/data/config/cityrules.tab");
    std::stringstream text;
    text << own.rdbuf();
    // If the game's own file cannot be read, the three texts above still give their seeds.
    if (!text.str().empty()) files.push_back(text.str());
    const std::string pak = dir + "/pak/";
    const std::string stream = dir + "/stream.tmp";
    int n = 0;
    for (const std::string& file : files) {
        std::filesystem::create_directories(pak + "config");
        std::ofstream(dir + "/seed_" + std::to_string(n++), std::ios::binary) << '\0' << file;
        // The unnamed stream closes at the end of the statement, so the file is complete on disk
        // before the reload reads it.
        std::ofstream(pak + "config/cityrules.tab") << file;
        std::string error;
        stadt_t::cityrules_reset();
        stadt_t::cityrules_reload(pak, error);
        // The header's size must be taken before the savegame is written, because both use the
        // same path.
        const long header = write_stream_header(stream, "0.120.8");
        {
            loadsave_t f;
            if (!f.wr_open(stream.c_str(), loadsave_t::binary, "pak/", "0.120.8")) return 1;
            stadt_t::cityrules_rdwr(&f);
            if (f.close()) return 1;
        }
        if (!header || !write_stream_seed(stream, header, {1}, dir + "/seed_" + std::to_string(n++)))
            return 1;
    }
    std::filesystem::remove_all(pak);
    remove(stream.c_str());
    return 0;
}
