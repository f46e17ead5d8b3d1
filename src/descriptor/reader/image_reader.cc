#include "descriptor/reader/image_reader.h"

constinit image_reader_t image_reader_t::the_instance;

obj_desc_t* image_reader_t::read_node(obj_node_data_t& /*data*/) {
    return nullptr;
}

void image_reader_t::forget_shared_images() {}
