// Parser of the text manifest from which the jorpak command writes pak files: one or more
// files, each a tree of nodes. Parsing is one pass over the lines; see pak_manifest.cc.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_file.h"

class pak_manifest_t {
public:
    // One output file of the manifest: its path (relative to the output folder) and content.
    struct entry_t {
        std::string path;
        pak_file_t file;
    };

    std::vector<entry_t> files;

    // Parses the manifest text. On failure returns false and error holds
    // "line N: what is wrong"; files then holds what was complete before that line.
    bool parse(const std::string& text, std::string* error);
};
