/*
 * Turns a way-object node into a descriptor and passes it to wayobj_t, which also decides whether
 * the set is complete. read_node accepts a single layout and reads its fields in stored order;
 * register_obj then adds the checksum to the pakset list.
 */
#include "descriptor/reader/way_obj_reader.h"

#include "descriptor/way_obj_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"
#include "obj/wayobj.h"

constinit way_obj_reader_t way_obj_reader_t::the_instance;

obj_desc_t* way_obj_reader_t::read_node(obj_node_data_t& data) {
    const uint16 word = data.read_uint16();
    const uint16 version = (word & 0x8000) ? word & 0x7FFF : 0;
    // Tested before the descriptor is allocated, so this exit has nothing to free. Only a first
    // word of 0x8001 passes; a word without the top bit counts as version 0 and is rejected too.
    if (version != 1) {
        obj_reader_t::fatal("way_obj_reader_t::read_node()", "Invalid version %d", version);
        return nullptr;
    }
    way_obj_desc_t* desc = new way_obj_desc_t();
    desc->price = data.read_sint32();
    desc->maintenance = data.read_sint32();
    desc->topspeed = data.read_sint32();
    desc->intro_date = data.read_uint16();
    desc->retire_date = data.read_uint16();
    desc->wtyp = data.read_uint8();
    desc->own_wtyp = data.read_uint8();
    // One test after the last read covers all fields, and a short node is dropped before it can be
    // registered.
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("way_obj_reader_t::read_node()", "shorter than its version's fields");
    }
    dbg->message(
        "way_obj_reader_t::read_node()",
        "version=%d price=%d maintenance=%d topspeed=%d wtype=%d own_wtype=%d intro=%i/%i, retire=%i/%i",
        version, desc->price, desc->maintenance, desc->topspeed, desc->wtyp, desc->own_wtyp,
        desc->intro_date % 12 + 1, desc->intro_date / 12, desc->retire_date % 12 + 1, desc->retire_date / 12);
    return desc;
}

void way_obj_reader_t::register_obj(obj_desc_t*& data) {
    way_obj_desc_t* desc = static_cast<way_obj_desc_t*>(data);
    wayobj_t::register_desc(desc);
    checksum_t* chk = new checksum_t();
    desc->calc_checksum(chk);
    pakset_info_t::append(desc->get_name(), obj_way_obj, chk);
}

bool way_obj_reader_t::successfully_loaded() {
    return wayobj_t::successfully_loaded();
}
