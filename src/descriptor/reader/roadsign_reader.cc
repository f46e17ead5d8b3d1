/*
 * Turns versioned sign nodes into descriptors, filling in what older versions did not store, then
 * registers them and adds their checksum to the pak set. Values missing from the node are set in
 * read_node, so registration and checksum see a complete descriptor.
 */
#include "descriptor/reader/roadsign_reader.h"

#include "descriptor/roadsign_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"
#include "obj/roadsign.h"

constinit roadsign_reader_t roadsign_reader_t::the_instance;

obj_desc_t* roadsign_reader_t::read_node(obj_node_data_t& data) {
    const uint16 word = data.read_uint16();
    const uint16 version = (word & 0x8000) ? word & 0x7FFF : 0;
    if (version < 1 || version > 5) {
        obj_reader_t::fatal("roadsign_reader_t::read_node()", "version 0 not supported. File corrupt?");
        // Reached when fatal_hook is set, since fatal then returns; null drops the node.
        return nullptr;
    }
    roadsign_desc_t* desc = new roadsign_desc_t();
    // Scales the stored speed by 1024/80, multiplying first to keep precision: 50 becomes 640.
    desc->min_speed = (uint16)((uint32)data.read_uint16() * 1024 / 80);
    if (version == 1) {
        desc->price = 50000;
        desc->flags = data.read_uint8();
    } else {
        desc->price = data.read_sint32();
        // The flags grew from one byte to two in version 5, which shifts the fields after them.
        // Including the version word, nodes need 5, 9, 14, 15 and 16 bytes for versions 1 to 5.
        desc->flags = version == 5 ? data.read_uint16() : data.read_uint8();
        if (version >= 4) desc->offset_left = data.read_sint8();
        if (version >= 3) {
            desc->wtyp = data.read_uint8();
            desc->intro_date = data.read_uint16();
            desc->retire_date = data.read_uint16();
        }
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("roadsign_reader_t::read_node()", "shorter than its version's fields");
    }
    if (version <= 2) {
        desc->wtyp = road_wt;
        // Dates count months as year * 12 plus a zero-based month, so 1900 * 12 = 22800 is logged
        // as 1/1900.
        desc->intro_date = 1900 * 12;
        desc->retire_date = 2999 * 12;
    }
    // This must follow the waytype default above, because the test for road signs reads wtyp,
    // which versions 1 and 2 do not store.
    if (version <= 3) {
        desc->offset_left = 14;
        if ((desc->flags & (roadsign_desc_t::CHOOSE_SIGN | roadsign_desc_t::PRIVATE_ROAD)) &&
            desc->wtyp == road_wt) {
            desc->offset_left = 0;
        }
    }
    dbg->message(
        "roadsign_reader_t::read_node()",
        "version=%i, min_speed=%i, price=%i, flags=%x, wtyp=%i, offset_left=%i, intro=%i/%i, retire=%i/%i",
        version, desc->min_speed, desc->price / 100, desc->flags, desc->wtyp, desc->offset_left,
        desc->intro_date % 12 + 1, desc->intro_date / 12, desc->retire_date % 12 + 1, desc->retire_date / 12);
    return desc;
}

void roadsign_reader_t::register_obj(obj_desc_t*& data) {
    roadsign_desc_t* desc = static_cast<roadsign_desc_t*>(data);
    roadsign_t::register_desc(desc);
    checksum_t* chk = new checksum_t();
    desc->calc_checksum(chk);
    pakset_info_t::append(desc->get_name(), obj_roadsign, chk);
}

bool roadsign_reader_t::successfully_loaded() {
    return roadsign_t::successfully_loaded();
}
