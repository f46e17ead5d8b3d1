#include "descriptor/reader/xref_reader.h"

constinit xref_reader_t xref_reader_t::the_instance;

obj_desc_t* xref_reader_t::read_node(obj_node_data_t& /*data*/) {
    return nullptr;
}

void xref_reader_t::register_obj(obj_desc_t*& /*desc*/) {}
