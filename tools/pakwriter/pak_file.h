// A complete pak file: human-readable header text, the 0x1A end mark, the 32-bit file
// version and one node tree (normally ROOT). Writing builds the file in memory first.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

class pak_file_t {
public:
    // The newest file version the game reads.
    static constexpr uint32 CURRENT_VERSION = 1003;

    // Free text for humans; must not contain the byte 0x1A.
    std::string header = "Jorvalund pak file\n";
    uint32 version = CURRENT_VERSION;
    pak_node_t root{"ROOT"};

    // The file's bytes; false (why in error) when the tree cannot be stored.
    bool to_bytes(std::vector<uint8>& out, std::string* error) const;
    // Writes the file (folders must exist); false with why in error.
    bool write(const std::string& path, std::string* error) const;
};
