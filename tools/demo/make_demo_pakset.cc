// Writes the demo pak set the build puts next to the program, and the demo theme's skins:
// make_demo_pakset <pak folder> [<theme folder>].
// Each family of content lives in its own file tools/demo/<family>.cc and has one line in
// the table below.
#include <cstdio>
#include <filesystem>

#include "demo/demo_pakset.h"

// No shared header declares these writers, so each signature here must match the definition in its
// family's file, or the program will not link.
bool write_demo_grounds(const demo_pakset_t& set);
bool write_demo_goods(const demo_pakset_t& set);
bool write_demo_ways(const demo_pakset_t& set);
bool write_demo_bridges(const demo_pakset_t& set);
bool write_demo_crossings(const demo_pakset_t& set);
bool write_demo_skins(const demo_pakset_t& set);
bool write_demo_sounds(const demo_pakset_t& set);
bool write_demo_buildings(const demo_pakset_t& set);
bool write_demo_stations(const demo_pakset_t& set);
bool write_demo_factories(const demo_pakset_t& set);
bool write_demo_vehicles(const demo_pakset_t& set);
bool write_demo_scenery(const demo_pakset_t& set);
bool write_demo_config(const demo_pakset_t& set);
bool write_demo_texts(const demo_pakset_t& set);
bool write_demo_theme(const demo_pakset_t& theme_folder);

// Run from top to bottom. A new family needs its declaration above as well as an entry here; the
// name only serves the failure message. The theme writer stays out because its folder is optional
// and differs from the pak folder.
static const demo_family_t demo_families[] = {
    {"grounds", write_demo_grounds},     {"skins", write_demo_skins},
    {"sounds", write_demo_sounds},       {"goods", write_demo_goods},
    {"ways", write_demo_ways},           {"bridges", write_demo_bridges},
    {"crossings", write_demo_crossings}, {"buildings", write_demo_buildings},
    {"factories", write_demo_factories}, {"vehicles", write_demo_vehicles},
    {"scenery", write_demo_scenery},     {"config", write_demo_config},
    {"stations", write_demo_stations},   {"texts", write_demo_texts},
};

int main(int argc, char** argv) {
    // Wrong usage exits with 2, a failure while working with 1.
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: make_demo_pakset <pak folder> [<theme folder>]\n");
        return 2;
    }
    for (int i = 1; i < argc; i++) {
        std::error_code ec;
        // Passing an error code keeps this from throwing on a file system error. A folder that
        // already exists is no error, so the program can be run again. Both folders are made
        // before anything is written, so an unusable theme path stops the run early.
        std::filesystem::create_directories(argv[i], ec);
        if (ec) {
            fprintf(stderr, "make_demo_pakset: cannot create %s: %s\n", argv[i], ec.message().c_str());
            return 1;
        }
    }
    const demo_pakset_t set(argv[1]);
    for (const demo_family_t& family : demo_families) {
        // The first failure ends the run; files written by earlier families stay on disk.
        if (!family.write(set)) {
            fprintf(stderr, "make_demo_pakset: writing the %s failed\n", family.name);
            return 1;
        }
    }
    // The argument count is tested first, so argv[2] is only used when it was given.
    if (argc == 3 && !write_demo_theme(demo_pakset_t(argv[2]))) {
        fprintf(stderr, "make_demo_pakset: writing the theme skins failed\n");
        return 1;
    }
    return 0;
}
