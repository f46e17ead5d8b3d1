#include "descriptor/reader/root_reader.h"

constinit root_reader_t root_reader_t::the_instance;

obj_desc_t* root_reader_t::read_node(obj_node_data_t& data) {
    if (data.get_size() != 0) {
        fatal("root_reader_t::read_node()", "node of type %.4s must have size 0, but has size %u", "ROOT",
              unsigned(data.get_size()));
        return nullptr;
    }
    return new obj_desc_t();
}

void root_reader_t::register_obj(obj_desc_t*& desc) {
    // The root only groups the file's objects; they are registered already. A reference
    // directly below the root still has its slot in the children array: keep that alive.
    bool holds_reference = false;
    for (uint16 i = 0; i < desc->child_count; i++) {
        if (desc->children[i] && desc->children[i]->node_type == obj_xref) holds_reference = true;
    }
    if (holds_reference) {
        keep_unregistered(desc);
    } else {
        delete desc;
    }
    desc = nullptr;
}
