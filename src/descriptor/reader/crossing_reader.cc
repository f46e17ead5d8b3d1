/*
 * Turns a level crossing node into a descriptor with way types, top speeds, animation times, a
 * sound and a date range, and resolves the sound while reading. For versions 1 and 2 the version
 * decides whether dates are read or filled in. Registration offers the crossing to the crossing
 * logic only if its first top speed is not zero, but records its checksum either way.
 */
#include "descriptor/reader/crossing_reader.h"

#include <string>

#include "dataobj/crossing_logic.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/sound_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"

constinit crossing_reader_t crossing_reader_t::the_instance;

obj_desc_t* crossing_reader_t::read_node(obj_node_data_t& data) {
    const uint16 word = data.read_uint16();
    const uint16 version = (word & 0x8000) ? word & 0x7FFF : 0;
    if (version == 0) {
        dbg->error("crossing_reader_t::read_node()", "Old version of crossings cannot be used!");
        crossing_desc_t* desc = new crossing_desc_t();
        desc->waytype1 = word;
        desc->waytype2 = data.read_uint16();
        return desc;
    }
    if (version > 2) {
        obj_reader_t::fatal("crossing_reader_t::read_node()", "Invalid version %d", version);
        return nullptr;
    }
    crossing_desc_t* desc = new crossing_desc_t();
    desc->waytype1 = data.read_uint8();
    desc->waytype2 = data.read_uint8();
    desc->topspeed1 = data.read_uint16();
    desc->topspeed2 = data.read_uint16();
    desc->open_animation_time = data.read_uint32();
    desc->closed_animation_time = data.read_uint32();
    const sint8 sound = data.read_sint8();
    // A sound of -2 means that a length byte and a name follow. The name is looked up only when it
    // was read whole; a truncated one is caught by the overrun check below.
    if (sound == -2) {
        const uint8 length = data.read_uint8();
        std::string name;
        for (uint8 i = 0; i < length && !data.is_overrun(); i++) name += (char)data.read_uint8();
        if (!data.is_overrun()) desc->sound = sound_desc_t::get_sound_id(name.c_str());
    } else if (sound >= 0 && sound <= 16) {
        // The modulo folds 16 onto sound 0, while 0 to 15 stay as they are.
        desc->sound = sound_desc_t::get_compatible_sound_id(sound % 16);
    } else {
        desc->sound = sound;
    }
    if (version == 2) {
        desc->intro_date = data.read_uint16();
        desc->retire_date = data.read_uint16();
    } else {
        // Version 1 carries no dates, so the range spans all that a uint16 can hold.
        desc->intro_date = 0;
        desc->retire_date = 65535;
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("crossing_reader_t::read_node()", "shorter than its version's fields");
    }
    dbg->message(
        "crossing_reader_t::read_node()",
        "version=%i, waytype1=%d, waytype2=%d, topspeed1=%i, topspeed2=%i, open_time=%i, close_time=%i, "
        "sound=%i",
        version, desc->waytype1, desc->waytype2, desc->topspeed1, desc->topspeed2,
        (int)desc->open_animation_time, (int)desc->closed_animation_time, desc->sound);
    return desc;
}

void crossing_reader_t::register_obj(obj_desc_t*& data) {
    crossing_desc_t* desc = static_cast<crossing_desc_t*>(data);
    if (desc->topspeed1 != 0) crossing_logic_t::register_desc(desc);
    checksum_t* chk = new checksum_t();
    desc->calc_checksum(chk);
    pakset_info_t::append(desc->get_name(), obj_crossing, chk);
}
