/*
 * Decodes one output of a factory: a capacity and a factor, with the goods as a required child
 * node. The first word is either a version or, in the older layout, already the capacity.
 */
#include "descriptor/reader/factory_product_reader.h"

#include "descriptor/factory_product_desc.h"
#include "jordebug.h"

constinit factory_product_reader_t factory_product_reader_t::the_instance;

obj_desc_t* factory_product_reader_t::read_node(obj_node_data_t& data) {
    factory_product_desc_t* desc = new factory_product_desc_t();
    const uint16 first = data.read_uint16();
    const uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    if (version == 1) {
        desc->capacity = data.read_uint16();
        desc->factor = data.read_uint16();
    } else {
        // A first word of 0x0064 gives capacity 100 and the fixed factor 256, with no further
        // read.
        desc->capacity = first;
        desc->factor = 256;
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("factory_product_reader_t::read_node()", "too short for its version");
    }
    if (data.get_info().children < 1) {
        delete desc;
        return data.refuse("factory_product_reader_t::read_node()", "has no goods child");
    }
    dbg->debug("factory_product_reader_t::read_node()", "version=%d, capacity=%d, factor=%x", version,
               desc->capacity, desc->factor);
    return desc;
}
