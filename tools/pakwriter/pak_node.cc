/*
 * Grows a node tree by moving children in, and flattens it by recursion: a node's header and data
 * come before its children, which append to the same buffer. The first failure stops the walk and
 * its message reaches the outermost caller.
 */
#include "pakwriter/pak_node.h"

pak_node_t& pak_node_t::add_child(pak_node_t child) {
    children.push_back(std::move(child));
    return children.back();
}

// Reads the lowest byte first, the reverse of letters(), and stops at a zero byte, so a
// three-letter type yields three characters.
std::string pak_node_t::type_name() const {
    std::string s;
    for (int i = 0; i < 4; i++) {
        const char c = char(type >> (8 * i));
        if (!c) break;
        s += c;
    }
    return s;
}

bool pak_node_t::serialize(std::vector<uint8>& out, uint32 file_version, std::string* error) const {
    if (children.size() > 0xFFFF) {
        if (error) *error = "node " + type_name() + " has more than 65535 children";
        return false;
    }
    // For 70000 bytes a version 1003 file stores 0xFFFF and then 70000 in 32 bits. A block of
    // exactly 65535 bytes takes the escape too, since its plain size would look like the marker;
    // version 1001 stores it plainly.
    const bool escape = data.size() >= LARGE_SIZE && file_version != VERSION_WITHOUT_ESCAPE;
    if (data.size() >= LARGE_SIZE && !escape && data.size() != LARGE_SIZE) {
        if (error) *error = "node " + type_name() + " is too large for file version 1001";
        return false;
    }
    if (data.size() > 0xFFFFFFFFu) {
        if (error) *error = "node " + type_name() + " is larger than 4 GiB";
        return false;
    }
    pak_bytes_t head;
    head.u32(type).u16(uint16(children.size()));
    if (escape) {
        head.u16(uint16(LARGE_SIZE)).u32(uint32(data.size()));
    } else {
        head.u16(uint16(data.size()));
    }
    out.insert(out.end(), head.get().begin(), head.get().end());
    out.insert(out.end(), data.begin(), data.end());
    for (const pak_node_t& c : children) {
        if (!c.serialize(out, file_version, error)) return false;
    }
    return true;
}
