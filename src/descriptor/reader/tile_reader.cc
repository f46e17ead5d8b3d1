/*
 * Decodes building tiles from two layouts and checks that the node has enough children for its
 * seasons.
 */
#include "descriptor/reader/tile_reader.h"

#include "descriptor/building_tile_desc.h"
#include "jordebug.h"

constinit tile_reader_t tile_reader_t::the_instance;

obj_desc_t* tile_reader_t::read_node(obj_node_data_t& data) {
    building_tile_desc_t* desc = new building_tile_desc_t();
    const uint16 first = data.read_uint16();
    const uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    if (version == 1 || version == 2) {
        desc->phases = uint8(data.read_uint16());
        desc->index = data.read_uint16();
        desc->seasons = version == 2 ? data.read_uint8() : 1;
    } else {
        // Other versions, and nodes without the version bit, keep phases at byte 4 and index at
        // byte 6, so the cursor moves there whatever was read before. They have one season.
        data.set_pos(4);
        desc->phases = uint8(data.read_uint16());
        desc->index = data.read_uint16();
        desc->seasons = 1;
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("tile_reader_t::read_node()", "too short for its version");
    }
    // Two children are required per season: a tile with 4 seasons needs at least 8.
    if (2u * desc->seasons > data.get_info().children) {
        delete desc;
        return data.refuse("tile_reader_t::read_node()", "fewer image children than its seasons");
    }
    dbg->debug("tile_reader_t::read_node()", "phases=%i, index=%i, seasons=%i", desc->phases, desc->index,
               desc->seasons);
    return desc;
}
