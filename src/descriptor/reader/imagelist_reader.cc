/*
 * Reads the image count of an IMG1 node into a new list, whose children read_nodes() attaches
 * afterwards.
 */
#include "descriptor/reader/imagelist_reader.h"

#include "descriptor/image_list.h"

constinit imagelist_reader_t imagelist_reader_t::the_instance;

obj_desc_t* imagelist_reader_t::read_node(obj_node_data_t& data) {
    image_list_t* list = new image_list_t();
    list->count = data.read_uint16();
    if (data.is_overrun()) {
        // On null the caller skips the node's children.
        delete list;
        return data.refuse("imagelist_reader_t::read_node()", "no room for the image count");
    }
    return list;
}
