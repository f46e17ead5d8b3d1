// One node of a pak file's tree as the writer builds it: four type letters, data bytes and
// child nodes in order. Serialising copies every byte once; the tree owns its children.
#pragma once

#include <string>
#include <vector>

#include "jortypes.h"
#include "pakwriter/pak_bytes.h"

class pak_node_t {
public:
    // Sizes from this value on are stored behind the header as a 32-bit number.
    static constexpr uint32 LARGE_SIZE = 0xFFFF;
    // Files of this version store 0xFFFF as a plain size (no escape).
    static constexpr uint32 VERSION_WITHOUT_ESCAPE = 1001;

    // The node type of four letters as the reader sees it (little-endian; "IMG" ends in 0).
    static constexpr uint32 letters(const char* s) {
        uint32 v = 0;
        for (int i = 0; i < 4 && s[i]; i++) v |= uint32(uint8(s[i])) << (8 * i);
        return v;
    }

    uint32 type = 0;
    std::vector<uint8> data;
    std::vector<pak_node_t> children;

    pak_node_t() = default;
    explicit pak_node_t(uint32 t) : type(t) {}
    explicit pak_node_t(const char* four) : type(letters(four)) {}
    pak_node_t(uint32 t, std::vector<uint8> d) : type(t), data(std::move(d)) {}
    pak_node_t(const char* four, std::vector<uint8> d) : type(letters(four)), data(std::move(d)) {}

    // Appends a child and returns it (the reference lives until the next add_child).
    pak_node_t& add_child(pak_node_t child);
    // The four letters as text ("IMG" for the image node).
    std::string type_name() const;

    // Appends header, data and children (depth first) in the layout of file_version.
    // Fails (false, why in error) when a node has more than 65535 children, or a data
    // block of 0xFFFF bytes or more in a file of version 1001 (that format cannot hold it).
    bool serialize(std::vector<uint8>& out, uint32 file_version, std::string* error) const;
};
