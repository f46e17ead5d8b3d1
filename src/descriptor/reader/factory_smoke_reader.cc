/*
 * Decodes the two offset pairs of a factory's smoke: four signed 16-bit values, x before y, with
 * pos_off ahead of xy_off. There is no version word, so only a node shorter than 8 bytes is
 * refused.
 */
#include "descriptor/reader/factory_smoke_reader.h"

#include "descriptor/smoke_desc.h"
#include "jordebug.h"

constinit factory_smoke_reader_t factory_smoke_reader_t::the_instance;

obj_desc_t* factory_smoke_reader_t::read_node(obj_node_data_t& data) {
    smoke_desc_t* desc = new smoke_desc_t();
    desc->pos_off.x = data.read_sint16();
    desc->pos_off.y = data.read_sint16();
    desc->xy_off.x = data.read_sint16();
    desc->xy_off.y = data.read_sint16();
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("factory_smoke_reader_t::read_node()", "shorter than its 8 bytes");
    }
    dbg->debug("factory_smoke_reader_t::read_node()", "(size %i)", int(data.get_size()));
    return desc;
}
