/*
 * Reads just the count of an IMG2 node into a new array; read_nodes() attaches the child nodes
 * after this returns.
 */
#include "descriptor/reader/imagelist2d_reader.h"

#include "descriptor/image_array.h"

constinit imagelist2d_reader_t imagelist2d_reader_t::the_instance;

obj_desc_t* imagelist2d_reader_t::read_node(obj_node_data_t& data) {
    image_array_t* array = new image_array_t();
    array->count = data.read_uint16();
    if (data.is_overrun()) {
        delete array;
        return data.refuse("imagelist2d_reader_t::read_node()", "no room for the list count");
    }
    return array;
}
