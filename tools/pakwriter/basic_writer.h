// Nodes every pak file uses: the root, name and copyright texts and cross references.
// Each call builds a fresh node; nothing is shared.
#pragma once

#include <string>

#include "pakwriter/pak_node.h"

class basic_writer_t {
public:
    // An empty ROOT node; add the file's objects as its children.
    static pak_node_t root();
    // A TEXT node: the text and its zero terminator.
    static pak_node_t text(const std::string& s);
    // An XREF node to the object of node type `type` named name; fatal: it must resolve.
    static pak_node_t xref(uint32 type, const std::string& name, bool fatal);
    // The name and copyright children that open every named descriptor.
    static void add_name_and_copyright(pak_node_t& node, const std::string& name,
                                       const std::string& copyright);
};
