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
    // The root only groups the file's objects; they are registered already.
    delete desc;
    desc = nullptr;
}
