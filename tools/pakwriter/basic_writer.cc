/*
 * Packs small payloads into bytes and wraps them in nodes, giving the other writers one common way
 * to attach texts and references.
 */
#include "pakwriter/basic_writer.h"

pak_node_t basic_writer_t::root() {
    return pak_node_t("ROOT");
}

pak_node_t basic_writer_t::text(const std::string& s) {
    pak_bytes_t b;
    b.str(s);
    return pak_node_t("TEXT", b.take());
}

pak_node_t basic_writer_t::xref(uint32 type, const std::string& name, bool fatal) {
    pak_bytes_t b;
    // An empty name still leaves its zero terminator, so the payload always ends in a zero byte.
    b.u32(type).u8(fatal ? 1 : 0).str(name);
    return pak_node_t("XREF", b.take());
}

void basic_writer_t::add_name_and_copyright(pak_node_t& node, const std::string& name,
                                            const std::string& copyright) {
    node.add_child(text(name));
    node.add_child(text(copyright));
}
