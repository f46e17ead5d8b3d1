/*
 * Decodes tunnel nodes, including empty ones that carry no data at all, and hands them to the
 * tunnel builder and the pak-set checksums. Old tunnels are completed in register_obj rather than
 * read_node, because their values depend on the name, which is a child node.
 */
#include "descriptor/reader/tunnel_reader.h"

#include <cstring>

#include "bauer/tunnelbauer.h"
#include "descriptor/tunnel_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"

constinit tunnel_reader_t tunnel_reader_t::the_instance;

obj_desc_t* tunnel_reader_t::read_node(obj_node_data_t& data) {
    if (data.get_size() == 0) return new tunnel_desc_t();

    const uint16 word = data.read_uint16();
    const uint16 version = (word & 0x8000) ? word & 0x7FFF : 0;
    if (version < 1 || version > 5) {
        obj_reader_t::fatal("tunnel_reader_t::read_node()", "illegal version %d", version);
        return nullptr;
    }
    tunnel_desc_t* desc = new tunnel_desc_t();
    desc->topspeed = data.read_sint32();
    desc->price = data.read_sint32();
    desc->maintenance = data.read_sint32();
    desc->wtyp = data.read_uint8();
    desc->intro_date = data.read_uint16();
    desc->retire_date = data.read_uint16();
    // Version 5 puts the axle load before the seasons, so it cannot share the branch below, where
    // versions 2, 3 and 4 each append one byte. Including the version word, version 1 needs 19
    // bytes, version 4 needs 22 and version 5 needs 24.
    if (version == 5) {
        desc->axle_load = data.read_uint16();
        desc->number_of_seasons = data.read_sint8();
        desc->has_way_ = data.read_uint8();
        desc->broad_portals = data.read_uint8();
    } else {
        if (version >= 2) desc->number_of_seasons = data.read_sint8();
        if (version >= 3) desc->has_way_ = data.read_uint8();
        if (version >= 4) desc->broad_portals = data.read_uint8();
        desc->axle_load = 9999;
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("tunnel_reader_t::read_node()", "shorter than its version's fields");
    }
    dbg->message("tunnel_reader_t::read_node()",
                 "version=%d, waytype=%d, price=%d, maintenance=%d, topspeed=%d, intro=%d/%d, retire=%d/%d, "
                 "axle_load=%d, has_way=%i, seasons=%i, b_portals=%i",
                 version, desc->wtyp, desc->price, desc->maintenance, desc->topspeed,
                 desc->intro_date % 12 + 1, desc->intro_date / 12, desc->retire_date % 12 + 1,
                 desc->retire_date / 12, desc->axle_load, desc->has_way_, desc->number_of_seasons,
                 desc->broad_portals);
    return desc;
}

// Fills in waytype, speed, price, upkeep and dates for a tunnel without data. The name RoadTunnel
// selects road and speed 120; any other name gives a track tunnel with speed 280.
void tunnel_reader_t::convert_old_tunnel(tunnel_desc_t* desc) {
    if (strcmp(desc->get_name(), "RoadTunnel") == 0) {
        desc->wtyp = road_wt;
        desc->topspeed = 120;
    } else {
        desc->wtyp = track_wt;
        desc->topspeed = 280;
    }
    desc->price = 200000;
    desc->maintenance = 500;
    desc->intro_date = 1900 * 12;
    desc->retire_date = 2999 * 12;
    desc->has_way_ = 0;
}

void tunnel_reader_t::register_obj(obj_desc_t*& data) {
    tunnel_desc_t* desc = static_cast<tunnel_desc_t*>(data);
    // A top speed of 0 marks a tunnel to convert, which also covers a versioned node that stored
    // 0. Conversion has to come first so that the builder and the checksum get the final values.
    if (desc->topspeed == 0) convert_old_tunnel(desc);
    dbg->message("tunnel_reader_t::register_obj", "Loaded '%s'", desc->get_name());
    tunnel_builder_t::register_desc(desc);
    checksum_t* chk = new checksum_t();
    desc->calc_checksum(chk);
    pakset_info_t::append(desc->get_name(), obj_tunnel, chk);
}
