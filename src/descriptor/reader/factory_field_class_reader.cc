/*
 * Decodes one class of factory field: its snow image flag, production, storage capacity and spawn
 * weight. Only the version word 0x8001 is accepted, and it is checked before the descriptor is
 * allocated, so that exit has nothing to free.
 */
#include "descriptor/reader/factory_field_class_reader.h"

#include "descriptor/field_class_desc.h"
#include "jordebug.h"

constinit factory_field_class_reader_t factory_field_class_reader_t::the_instance;

obj_desc_t* factory_field_class_reader_t::read_node(obj_node_data_t& data) {
    const uint16 first = data.read_uint16();
    if (first != 0x8001) {
        fatal("factory_field_class_reader_t::read_node()", "unknown version %i", first & 0xFF);
        return nullptr;
    }
    field_class_desc_t* desc = new field_class_desc_t();
    desc->snow_image = data.read_uint8();
    desc->production_per_field = data.read_uint16();
    desc->storage_capacity = data.read_uint16();
    desc->spawn_weight = data.read_uint16();
    // One check after the last read covers the whole node; the descriptor still belongs to this
    // method and is deleted before the node is refused.
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("factory_field_class_reader_t::read_node()", "too short for version 1");
    }
    dbg->debug("factory_field_class_reader_t::read_node()",
               "version=%i, has_snow=%i, production=%i, capacity=%i, spawn_weight=%i", first,
               desc->snow_image, desc->production_per_field, desc->storage_capacity, desc->spawn_weight);
    return desc;
}
