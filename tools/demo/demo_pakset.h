// The output folder of the generated demo pak set and the helpers every content family
// uses to put its files there. Writing stops at the first failure, which is reported.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

class demo_pakset_t {
public:
    // Width of a tile in pixels; every ground and object image is drawn for it.
    static constexpr int TILE_WIDTH = 64;
    static constexpr const char* COPYRIGHT = "Jorvalund demo set, generated";
    // The demo theme's pak of interface skins, in the program's themes/ folder.
    static constexpr const char* THEME_PAK = "jorvalund-skins.pak";

    // The folder the set goes to, ending in "/".
    std::string folder;

    explicit demo_pakset_t(std::string f);

    // Writes a pak file named name (e.g. "ground.Outside.pak") holding the objects below a
    // ROOT node. false (message printed) on failure.
    bool write_pak(const std::string& name, std::vector<pak_node_t> objects) const;
    // Writes any other file below the folder (creating its sub-folder), e.g. "sound/a.wav".
    bool write_file(const std::string& relative_path, const std::vector<uint8>& bytes) const;
};

// One family of demo content: writes its pak files into the set; false stops generation.
struct demo_family_t {
    const char* name;
    bool (*write)(const demo_pakset_t& set);
};
