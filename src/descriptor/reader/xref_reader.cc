#include "descriptor/reader/xref_reader.h"

#include <cstring>

#include "descriptor/xref_desc.h"

constinit xref_reader_t xref_reader_t::the_instance;

namespace {
constexpr uint32 XREF_HEAD_BYTES = 5;
}

obj_desc_t* xref_reader_t::read_node(obj_node_data_t& data) {
    const uint32 type = data.read_uint32();
    const uint8 fatal = data.read_uint8();
    if (data.is_overrun()) return data.refuse("xref_reader_t::read_node()", "shorter than its 5-byte head");
    const uint32 name_len = data.get_size() - XREF_HEAD_BYTES;
    // One zero byte more than the node holds, so a name without its terminator ends at the node's end.
    xref_desc_t* xref = obj_desc_t::create<xref_desc_t>(name_len + 1);
    xref->type = obj_type(type);
    xref->fatal = fatal != 0;
    memcpy(xref->get_name(), data.get_bytes() + XREF_HEAD_BYTES, name_len);
    return xref;
}

void xref_reader_t::register_obj(obj_desc_t*& desc) {
    xref_desc_t* xref = static_cast<xref_desc_t*>(desc);
    if (xref->get_name()[0] != 0 || xref->fatal) {
        xref_to_resolve(xref->type, xref->get_name(), &desc, xref->fatal);
    } else {
        // An empty optional reference is simply an absent child.
        delete xref;
        desc = nullptr;
    }
}
