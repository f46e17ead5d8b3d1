/*
 * Decodes one input of a factory: capacity, supplier count and consumption, with the goods as a
 * required child node. After the word 0x8001 no fields are read and the constructor's values stay.
 */
#include "descriptor/reader/factory_supplier_reader.h"

#include "descriptor/factory_supplier_desc.h"
#include "jordebug.h"

constinit factory_supplier_reader_t factory_supplier_reader_t::the_instance;

obj_desc_t* factory_supplier_reader_t::read_node(obj_node_data_t& data) {
    factory_supplier_desc_t* desc = new factory_supplier_desc_t();
    const uint16 first = data.read_uint16();
    if (first != 0x8001) {
        // Without the version word the first word is already the capacity, so reading starts again
        // at 0: a node opening with 0x0032 has capacity 50.
        data.set_pos(0);
        desc->capacity = data.read_uint16();
        desc->supplier_count = data.read_uint16();
        desc->consumption = data.read_uint16();
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("factory_supplier_reader_t::read_node()", "too short for its version");
    }
    if (data.get_info().children < 1) {
        delete desc;
        return data.refuse("factory_supplier_reader_t::read_node()", "has no goods child");
    }
    dbg->debug("factory_product_reader_t::read_node()", "version=%d, capacity=%d, count=%d, consumption=%d",
               0, desc->capacity, desc->supplier_count, desc->consumption);
    return desc;
}
