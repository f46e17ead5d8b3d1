/*
 * Decodes bridge nodes of versions 0 to 9 and passes the finished descriptors on. read_node sets
 * defaults, reads the fields that the version has, refuses the node if the data ran out, and then
 * settles values that depend on the version. register_obj gives the descriptor to the bridge
 * builder and adds its checksum to the pak set information under its name.
 */
#include "descriptor/reader/bridge_reader.h"

#include "bauer/brueckenbauer.h"
#include "descriptor/bridge_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"

constinit bridge_reader_t bridge_reader_t::the_instance;

obj_desc_t* bridge_reader_t::read_node(obj_node_data_t& data) {
    bridge_desc_t* desc = new bridge_desc_t();
    // These defaults stand for layouts that lack the fields: dates are stored from version 5 on,
    // maintenance from version 2 on.
    desc->intro_date = 1900 * 12;
    desc->retire_date = 2999 * 12;
    desc->maintenance = 800;

    const uint16 word = data.read_uint16();
    // The top bit marks a version word, so 0x8009 means version 9. Without it the version is 0 and
    // the word is already the first field, the way type.
    const uint16 version = (word & 0x8000) ? word & 0x7FFF : 0;
    if (version >= 1 && version <= 9) {
        if (version == 1) {
            desc->wtyp = (uint8)data.read_uint16();
            desc->topspeed = data.read_uint16();
            desc->price = data.read_sint32();
        } else {
            desc->topspeed = data.read_uint16();
            desc->price = data.read_sint32();
            desc->maintenance = data.read_sint32();
            desc->wtyp = data.read_uint8();
            // Fields are read strictly in stored order, each only for versions that hold it; a
            // version 4 node ends after max_length and keeps the default dates.
            if (version >= 3) desc->pillars_every = data.read_uint8();
            if (version >= 4) desc->max_length = data.read_uint8();
            if (version >= 5) {
                desc->intro_date = data.read_uint16();
                desc->retire_date = data.read_uint16();
            }
            if (version == 6) {
                desc->number_of_seasons = data.read_sint8();
            } else if (version >= 7) {
                desc->pillars_asymmetric = data.read_uint8() != 0;
                if (version == 9) desc->axle_load = data.read_uint16();
                desc->max_height = data.read_uint8();
                desc->number_of_seasons = data.read_sint8();
            }
        }
    } else {
        // Version 0, and any unknown version, in the oldest layout.
        desc->wtyp = (uint8)word;
        data.read_uint16();
        desc->price = data.read_sint32();
        desc->topspeed = 999;
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("bridge_reader_t::read_node()", "shorter than its version's fields");
    }
    // Versions 3 to 6 store a pillar spacing but no height. A bridge with pillars and height 0
    // gets 7; without pillars the 0 stays.
    if (desc->pillars_every != 0 && desc->max_height == 0) desc->max_height = 7;
    desc->offset = version >= 8 ? 2 : 0;
    if (version != 9) desc->axle_load = 9999;

    dbg->message(
        "bridge_reader_t::read_node()",
        "version=%d, waytype=%d, price=%d, maintenance=%d, topspeed=%d, axle_load=%i, max_length=%i, "
        "max_height=%i, pillars=%i, asymmetric=%i, seasons=%i, intro=%i/%i, retire=%i/%i",
        version, desc->wtyp, desc->price, desc->maintenance, desc->topspeed, desc->axle_load,
        desc->max_length, desc->max_height, desc->pillars_every, desc->pillars_asymmetric,
        desc->number_of_seasons, desc->intro_date % 12 + 1, desc->intro_date / 12, desc->retire_date % 12 + 1,
        desc->retire_date / 12);
    return desc;
}

void bridge_reader_t::register_obj(obj_desc_t*& data) {
    bridge_desc_t* desc = static_cast<bridge_desc_t*>(data);
    bridge_builder_t::register_desc(desc);
    checksum_t* chk = new checksum_t();
    desc->calc_checksum(chk);
    pakset_info_t::append(desc->get_name(), obj_bridge, chk);
}
