// SOUN nodes: a sample file name (the descriptor's name) serving as one compatible sound.
// Version 2 may carry a second sample name in its data.
#pragma once

#include <string>

#include "pakwriter/pak_node.h"

class sound_writer_t {
public:
    // name: the sample file relative to the sound folder; nr: the compatible number.
    // Version 1 stores only nr; version 2 also sample (empty: none).
    static pak_node_t sound(const std::string& name, const std::string& copyright, sint16 nr, int version = 2,
                            const std::string& sample = "");
};
