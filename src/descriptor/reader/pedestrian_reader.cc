/*
 * Decodes pedestrian nodes in an unversioned and a versioned layout, then passes the finished
 * descriptor to the pedestrian registry and its weight to the pak-set checksums. Registration
 * waits until the children are read, because the name is needed there.
 */
#include "descriptor/reader/pedestrian_reader.h"

#include "descriptor/pedestrian_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"
#include "vehicle/pedestrian.h"

constinit pedestrian_reader_t pedestrian_reader_t::the_instance;

obj_desc_t* pedestrian_reader_t::read_node(obj_node_data_t& data) {
    pedestrian_desc_t* desc = new pedestrian_desc_t();
    const uint16 first = data.read_uint16();
    const uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    // Without the top bit the first word is itself the weight: 0x0064 means weight 100, while
    // 0x8001 announces version 1 and the weight follows.
    if (!(first & 0x8000) || version == 0) {
        desc->distribution_weight = first;
    } else if (version == 1) {
        desc->distribution_weight = data.read_uint16();
        desc->steps_per_frame = data.read_uint16();
        desc->offset = data.read_uint16();
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("pedestrian_reader_t::read_node()", "too short for its version");
    }
    dbg->debug("pedestrian_reader_t::read_node()", "version=%i, chance=%i", version,
               desc->distribution_weight);
    return desc;
}

void pedestrian_reader_t::register_obj(obj_desc_t*& data) {
    pedestrian_desc_t* desc = static_cast<pedestrian_desc_t*>(data);
    pedestrian_t::register_desc(desc);
    checksum_t* chk = new checksum_t();
    // Animation steps and offset stay out of the checksum, so changing them alone leaves it
    // unchanged.
    chk->input(desc->get_distribution_weight());
    pakset_info_t::append(desc->get_name(), get_type(), chk);
}

bool pedestrian_reader_t::successfully_loaded() {
    return pedestrian_t::successfully_loaded();
}
