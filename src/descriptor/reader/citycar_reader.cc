/*
 * Decodes a city car node and passes the descriptor to the private car registry. Reading settles
 * the node's version from its first word, brings dates and speed into the units used in memory,
 * and gives up the descriptor if the node was too short. Registration then adds the car and
 * records a checksum over its timeline, weight and speed.
 */
#include "descriptor/reader/citycar_reader.h"

#include "descriptor/citycar_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"
#include "vehicle/private_car.h"

constinit citycar_reader_t citycar_reader_t::the_instance;

obj_desc_t* citycar_reader_t::read_node(obj_node_data_t& data) {
    citycar_desc_t* desc = new citycar_desc_t();
    const uint16 first = data.read_uint16();
    const uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    if (version == 1 || version == 2) {
        desc->distribution_weight = data.read_uint16();
        // Dividing by 16 first drops the remainder: a stored 80 and a stored 95 both give 5 * 64 /
        // 5 = 64, which is 5 km/h.
        desc->topspeed = uint16(((data.read_uint16() / 16) * 64) / 5);
        desc->intro_date = data.read_uint16();
        desc->retire_date = data.read_uint16();
        if (version == 1) {
            // Version 1 packs a date as year * 16 + month, with months from 0; in memory it is
            // year * 12 + month, so 1900 * 16 + 5 = 30405 becomes 22805.
            desc->intro_date = uint16((desc->intro_date / 16) * 12 + desc->intro_date % 16);
            desc->retire_date = uint16((desc->retire_date / 16) * 12 + desc->retire_date % 16);
        }
    } else {
        // Here the first word is itself the weight; the dates are January 1900 (1900 * 12) and
        // January 2999 (2999 * 12).
        desc->distribution_weight = first;
        desc->topspeed = 1024;
        desc->intro_date = 22800;
        desc->retire_date = 35988;
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("citycar_reader_t::read_node()", "too short for its version");
    }
    if (desc->topspeed <= 16) {
        dbg->warning("citycar_reader_t::read_node()",
                     "citycar must have minimum speed => changed to 1.25 km/h!");
        desc->topspeed = 16;
    }
    dbg->debug("citycar_reader_t::read_node()", "version=%i, speed=%i, chance=%i, intro=%i/%i, retire=%i/%i",
               version, desc->topspeed, desc->distribution_weight, desc->intro_date % 12 + 1,
               desc->intro_date / 12, desc->retire_date % 12 + 1, desc->retire_date / 12);
    return desc;
}

void citycar_reader_t::register_obj(obj_desc_t*& data) {
    citycar_desc_t* desc = static_cast<citycar_desc_t*>(data);
    private_car_t::register_desc(desc);
    checksum_t* chk = new checksum_t();
    desc->obj_desc_timelined_t::calc_checksum(chk);
    chk->input(desc->get_distribution_weight());
    chk->input(desc->get_topspeed());
    pakset_info_t::append(desc->get_name(), get_type(), chk);
}

bool citycar_reader_t::successfully_loaded() {
    return private_car_t::successfully_loaded();
}
