#include "descriptor/reader/text_reader.h"

constinit text_reader_t text_reader_t::the_instance;

obj_desc_t* text_reader_t::read_node(obj_node_data_t& /*data*/) {
    return nullptr;
}
