#include "descriptor/reader/imagelist2d_reader.h"

constinit imagelist2d_reader_t imagelist2d_reader_t::the_instance;

obj_desc_t* imagelist2d_reader_t::read_node(obj_node_data_t& /*data*/) {
    return nullptr;
}
