/*
 * Decodes ground objects, both those that stand still and those that move, from version 1 nodes.
 * The speed decides the registry: zero goes to groundobj_t, anything else to movingobj_t, and
 * loading succeeds only if both report success. Registration also records a checksum over the
 * decoded fields.
 */
#include "descriptor/reader/groundobj_reader.h"

#include "descriptor/groundobj_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"
#include "obj/groundobj.h"
#include "vehicle/movingobj.h"

constinit groundobj_reader_t groundobj_reader_t::the_instance;

obj_desc_t* groundobj_reader_t::read_node(obj_node_data_t& data) {
    const uint16 first = data.read_uint16();
    const uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    if (version != 1) {
        fatal("groundobj_reader_t::read_node()", "version %i not supported!", version);
        return nullptr;
    }
    groundobj_desc_t* desc = new groundobj_desc_t();
    desc->allowed_climates = data.read_uint16();
    desc->distribution_weight = data.read_uint16();
    desc->number_of_seasons = data.read_uint8();
    desc->trees_on_top = data.read_uint8() != 0;
    // A stored 10 becomes 128, and the log turns it back into 10. A nonzero value stays nonzero, 1
    // giving 12, so rounding cannot send a moving object to the registry of standing ones.
    desc->speed = sint32(data.read_uint16()) * 64 / 5;
    desc->wtyp = uint8(data.read_uint16());
    desc->price = data.read_sint32();
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("groundobj_reader_t::read_node()", "too short for version 1");
    }
    dbg->debug("groundobj_reader_t::read_node()",
               "version=%i, climates=$%X, seasons=%i, chance=%i, speed=%i, ways=%i, cost=%d, trees_on_top=%i",
               version, desc->allowed_climates, desc->number_of_seasons, desc->distribution_weight,
               desc->speed * 5 / 64, int(desc->wtyp), desc->price, desc->trees_on_top);
    return desc;
}

void groundobj_reader_t::register_obj(obj_desc_t*& data) {
    groundobj_desc_t* desc = static_cast<groundobj_desc_t*>(data);
    if (desc->get_speed() != 0) {
        movingobj_t::register_desc(desc);
    } else {
        groundobj_t::register_desc(desc);
    }
    checksum_t* chk = new checksum_t();
    // Only the low eight climate bits enter the checksum.
    chk->input(uint8(desc->allowed_climates));
    chk->input(desc->distribution_weight);
    chk->input(desc->number_of_seasons);
    chk->input(desc->speed);
    chk->input(desc->trees_on_top);
    chk->input(desc->wtyp);
    chk->input(desc->price);
    pakset_info_t::append(desc->get_name(), get_type(), chk);
}

bool groundobj_reader_t::successfully_loaded() {
    // Both calls are made before their results are combined; with && directly between them, a
    // failure of the first would skip the second.
    const bool standing = groundobj_t::successfully_loaded();
    const bool moving = movingobj_t::successfully_loaded();
    return standing && moving;
}
