/*
 * Decodes a vehicle node in stages: the version word picks one of five field layouts, version
 * tests then bring old values to current units and fill fields the layout lacked, and two checks
 * drop nodes that are too short or have too few children. Bytes must be consumed in exactly the
 * stored order, since the reads share one position in data. A descriptor that passes goes on to
 * register_obj, which enters it with the vehicle builder, the cross-reference names and the pakset
 * checksums. Whether the set of vehicles is complete is left to the builder.
 */
#include "descriptor/reader/vehicle_reader.h"

#include "bauer/vehikelbauer.h"
#include "descriptor/sound_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"

// constinit demands initialisation at compile time, so the reader does not depend on the order in
// which other files set up their statics.
constinit vehicle_reader_t vehicle_reader_t::the_instance;

namespace {

// Way types of the codes that nodes of versions 0 to 3 store (code 4 is an electric track).
waytype_t old_waytype(uint8 code) {
    // Codes 1 and 4 both give track_wt, so the difference is lost here and read_node tests the raw
    // code for 4 itself. Code 6 and codes from 8 up give invalid_wt.
    static const waytype_t table[8] = {road_wt,  track_wt,    water_wt,   air_wt,
                                       track_wt, monorail_wt, invalid_wt, tram_wt};
    return code < 8 ? table[code] : invalid_wt;
}

// Turns year * 16 + month into a count of months, with the month counted from 0: 30405 is 1900 *
// 16 + 5 and becomes 1900 * 12 + 5 = 22805, June 1900.
uint16 old_date(uint16 code) {
    return uint16((code % 16) + (code / 16) * 12);
}

} // namespace

obj_desc_t* vehicle_reader_t::read_node(obj_node_data_t& data) {
    vehicle_desc_t* desc = new vehicle_desc_t();
    const uint16 first = data.read_uint16();
    // The top bit marks a version word: 0x800B gives version 11, while a first word below 0x8000
    // gives 0.
    uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    if (version > 11) {
        delete desc;
        fatal("vehicle_reader_t::read_node()", "Do not know how to handle version=%i", version);
        return nullptr;
    }
    // Version 0 has no version word: its first word is already a field.
    if (version == 0) data.set_pos(0);
    // Used by the conversions below for versions 0 to 3 only; from version 4 on wtyp is filled
    // directly.
    uint8 waycode = 0;
    if (version == 0) {
        // Each field except the 32-bit price takes 16 bits here, even those kept in 8. A stored
        // sound of 0xFFFE narrows to -2, the mark for a sound given by name.
        waycode = uint8(data.read_uint16());
        desc->capacity = data.read_uint16();
        desc->price = data.read_sint32();
        desc->topspeed = data.read_uint16();
        desc->weight = data.read_uint16();
        desc->power = data.read_uint16();
        desc->running_cost = data.read_uint16();
        desc->sound = sint8(data.read_uint16());
        desc->leader_count = uint8(data.read_uint16());
        desc->trailer_count = uint8(data.read_uint16());
        // Neither date is stored, so both defaults are set in the old year * 16 form, because
        // old_date() still runs on them: 30400 becomes January 1900 and 47984 January 2999.
        desc->intro_date = 30400;
        desc->retire_date = 47984;
    } else if (version <= 2) {
        // Price now comes first, and gear, way code, sound and the counts take one byte. The
        // retire date is still not stored and again gets a default in the old form.
        desc->price = data.read_sint32();
        desc->capacity = data.read_uint16();
        desc->topspeed = data.read_uint16();
        desc->weight = data.read_uint16();
        desc->power = data.read_uint16();
        desc->running_cost = data.read_uint16();
        desc->intro_date = data.read_uint16();
        desc->retire_date = 47984;
        desc->gear = data.read_uint8();
        waycode = data.read_uint8();
        desc->sound = data.read_sint8();
        desc->leader_count = data.read_uint8();
        desc->trailer_count = data.read_uint8();
        if (version == 2) desc->engine_type = data.read_uint8();
    } else if (version <= 5) {
        desc->price = data.read_sint32();
        desc->capacity = data.read_uint16();
        desc->topspeed = data.read_uint16();
        desc->weight = data.read_uint16();
        desc->power = data.read_uint16();
        desc->running_cost = data.read_uint16();
        desc->intro_date = data.read_uint16();
        desc->retire_date = data.read_uint16();
        desc->gear = data.read_uint8();
        waycode = data.read_uint8();
        // Version 4 on stores a real way type in this byte; in version 3 it is still an old code,
        // translated below.
        if (version >= 4) desc->wtyp = waycode;
        desc->sound = data.read_sint8();
        desc->leader_count = data.read_uint8();
        desc->trailer_count = data.read_uint8();
        desc->engine_type = data.read_uint8();
    } else if (version <= 8) {
        // Power grows to 32 bits and gear to 16. The fields added by versions 7 and 8 are read at
        // their own place in the sequence, so these tests cannot be moved.
        desc->price = data.read_sint32();
        desc->capacity = data.read_uint16();
        desc->topspeed = data.read_uint16();
        desc->weight = data.read_uint16();
        desc->power = data.read_uint32();
        desc->running_cost = data.read_uint16();
        desc->intro_date = data.read_uint16();
        desc->retire_date = data.read_uint16();
        desc->gear = data.read_uint16();
        desc->wtyp = data.read_uint8();
        desc->sound = data.read_sint8();
        desc->engine_type = data.read_uint8();
        if (version >= 7) desc->len = data.read_uint8();
        desc->leader_count = data.read_uint8();
        desc->trailer_count = data.read_uint8();
        if (version == 8) desc->freight_image_type = data.read_sint8();
    } else {
        // Loading time, axle load and fixed cost are stored from here on. Version 10 widens weight
        // and version 11 fixed_cost to 32 bits; a wrong width would shift every field after it.
        desc->price = data.read_sint32();
        desc->capacity = data.read_uint16();
        desc->loading_time = data.read_uint16();
        desc->topspeed = data.read_uint16();
        desc->weight = version == 9 ? data.read_uint16() : data.read_uint32();
        desc->axle_load = data.read_uint16();
        desc->power = data.read_uint32();
        desc->running_cost = data.read_uint16();
        desc->fixed_cost = version == 11 ? data.read_uint32() : data.read_uint16();
        desc->intro_date = data.read_uint16();
        desc->retire_date = data.read_uint16();
        desc->gear = data.read_uint16();
        desc->wtyp = data.read_uint8();
        desc->sound = data.read_sint8();
        desc->engine_type = data.read_uint8();
        desc->len = data.read_uint8();
        desc->leader_count = data.read_uint8();
        desc->trailer_count = data.read_uint8();
        desc->freight_image_type = data.read_sint8();
    }
    // Must run before the sound number is remapped below, as it tests the number as stored. Way
    // code 4 then overrides either result with electric.
    if (version <= 1) desc->engine_type = desc->sound == 3 ? vehicle_desc_t::steam : vehicle_desc_t::diesel;
    if (version <= 3) {
        if (waycode == 4) desc->engine_type = vehicle_desc_t::electric;
        desc->wtyp = uint8(old_waytype(waycode));
    }
    if (version <= 4) {
        // Covers the defaults set above as well as stored dates; versions 5 and up already count
        // in months.
        desc->intro_date = old_date(desc->intro_date);
        desc->retire_date = old_date(desc->retire_date);
    }
    if (version <= 6) desc->len = 8;
    if (version <= 7) desc->freight_image_type = 0;
    if (version <= 8) {
        desc->fixed_cost = 0;
        desc->axle_load = 0;
        desc->loading_time = 1000;
    }
    // Up to version 9 the stored unit is 1000 times larger, so 80 becomes 80000; the debug output
    // divides by 1000 again.
    if (version <= 9) desc->weight *= 1000;

    // -2 says that a sound name follows the fixed fields: a length byte, then that many
    // characters. The length is at most 255, so the closing zero still fits the buffer.
    if (desc->sound == -2) {
        char name[256];
        const uint8 n = data.read_uint8();
        for (uint8 i = 0; i < n; i++) name[i] = char(data.read_uint8());
        name[n] = 0;
        desc->sound = sint8(sound_desc_t::get_sound_id(name));
        dbg->message("vehicle_reader_t::register_obj()", "sound %s to %i", name, desc->sound);
    } else if (desc->sound >= 0 && desc->sound <= 16) {
        // Only 0 to 16 are translated as old numbers; numbers above 16 and negative ones other
        // than -2 stay as stored.
        const sint8 old = desc->sound;
        desc->sound = sint8(sound_desc_t::get_compatible_sound_id(old));
        dbg->message("vehicle_reader_t::register_obj()", "old sound %i to %i", old, desc->sound);
    }
    // Placed after the last read, so one test covers the fixed fields and the sound name together.
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("vehicle_reader_t::read_node()", "too short for its version");
    }
    // A base of six, plus one child per leader, trailer and freight image: one leader, two
    // trailers and 4 freight images need 13. A vehicle with none of these gives exactly 6 and
    // skips the test.
    const uint32 needed = 6u + desc->leader_count + desc->trailer_count +
                          (desc->freight_image_type > 0 ? uint32(desc->freight_image_type) : 0u);
    if (needed > 6 && data.get_info().children < needed) {
        delete desc;
        return data.refuse("vehicle_reader_t::read_node()",
                           "fewer children than its couplings and freight images");
    }
    dbg->debug(
        "vehicle_reader_t::read_node()",
        "version=%d way=%d capacity=%d price=%d topspeed=%d weight=%g axle_load=%d power=%d "
        "running_cost=%d fixed_cost=%d sound=%d prev=%d next=%d loading_time=%ddate=%d/%d retire=%d/%d "
        "gear=%d engine_type=%d freigh_imgs=%d len=%d",
        version, desc->wtyp, desc->capacity, desc->price, desc->topspeed, desc->weight / 1000.0,
        desc->axle_load, desc->power, desc->running_cost, desc->fixed_cost, desc->sound, desc->leader_count,
        desc->trailer_count, desc->loading_time, desc->intro_date % 12 + 1, desc->intro_date / 12,
        desc->retire_date % 12 + 1, desc->retire_date / 12, desc->gear, desc->engine_type,
        desc->freight_image_type, desc->len);
    return desc;
}

void vehicle_reader_t::register_obj(obj_desc_t*& data) {
    vehicle_desc_t* desc = static_cast<vehicle_desc_t*>(data);
    vehicle_builder_t::register_desc(desc);
    // Enters the vehicle under its type and name, so that references from other nodes can be
    // resolved to it.
    obj_for_xref(get_type(), desc->get_name(), desc);
    checksum_t* chk = new checksum_t();
    desc->calc_checksum(chk);
    pakset_info_t::append(desc->get_name(), get_type(), chk);
}

bool vehicle_reader_t::successfully_loaded() {
    return vehicle_builder_t::successfully_loaded();
}
