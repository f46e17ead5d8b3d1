// Small pak files holding every node type of buildings, factories, vehicles, trees, ground
// objects, city cars and pedestrians in old and new versions: starting inputs for fuzzing
// and a quick check that each kind loads. Building them draws nothing; they are tiny.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pakwriter/pak_file.h"

class object_samples_t {
public:
    // (file name, file) pairs.
    static std::vector<std::pair<std::string, pak_file_t>> files();
};
