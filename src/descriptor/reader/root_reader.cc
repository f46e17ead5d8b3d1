#include "descriptor/reader/root_reader.h"

constinit root_reader_t root_reader_t::the_instance;

obj_desc_t* root_reader_t::read_node(obj_node_data_t& /*data*/) {
    return nullptr;
}

void root_reader_t::register_obj(obj_desc_t*& /*desc*/) {}
