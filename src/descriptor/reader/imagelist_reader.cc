#include "descriptor/reader/imagelist_reader.h"

constinit imagelist_reader_t imagelist_reader_t::the_instance;

obj_desc_t* imagelist_reader_t::read_node(obj_node_data_t& /*data*/) {
    return nullptr;
}
