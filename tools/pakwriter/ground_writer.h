// GRND nodes: a named ground (special grounds are known by their names) with its image
// array. The node itself carries no data.
#pragma once

#include <string>

#include "pakwriter/pak_node.h"

class ground_writer_t {
public:
    // name, copyright and the IMG2 array of the ground's images.
    static pak_node_t ground(const std::string& name, const std::string& copyright, pak_node_t image_array);
};
