/*
 * Decodes a factory with its inputs, outputs, fields, boosts, demands and sound, and hands it to
 * the factory builder. Versions 3 and 4 each add a block at the end of the node; without it, fixed
 * or constructor values stand in. The node's length is checked after all the reads, then its child
 * count, and only then is the sound resolved. Registration drops a factory without a building and
 * derives from the name whether it produces electricity.
 */
#include "descriptor/reader/factory_reader.h"

#include <cstring>

#include "bauer/fabrikbauer.h"
#include "descriptor/factory_desc.h"
#include "descriptor/reader/factory_field_group_reader.h"
#include "descriptor/sound_desc.h"
#include "jordebug.h"

constinit factory_reader_t factory_reader_t::the_instance;

namespace {

bool ends_with(const char* name, const char* end) {
    const size_t n = strlen(name), e = strlen(end);
    // The length test comes first, so that name + n - e cannot point before the start of the name.
    return n >= e && strcmp(name + n - e, end) == 0;
}

} // namespace

obj_desc_t* factory_reader_t::read_node(obj_node_data_t& data) {
    factory_desc_t* desc = new factory_desc_t();
    const uint16 first = data.read_uint16();
    uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    if (version > 4) version = 0;
    if (version == 0) {
        desc->placement = factory_desc_t::site_t(first);
        data.skip(2);
        // Bit 15 is set on every productivity read with this layout: a stored 100 becomes 0x8064.
        desc->productivity = uint16(data.read_uint16() | 0x8000);
        desc->range = data.read_uint16();
        desc->distribution_weight = data.read_uint16();
        desc->color = data.read_uint8();
        data.skip(1);
        desc->supplier_count = data.read_uint16();
        desc->product_count = data.read_uint16();
        desc->pax_level = 12;
    } else {
        desc->placement = factory_desc_t::site_t(data.read_uint16());
        desc->productivity = data.read_uint16();
        desc->range = data.read_uint16();
        desc->distribution_weight = data.read_uint16();
        desc->color = data.read_uint8();
        // Version 1 has this byte too. It must be read to keep the position right, but its value
        // counts only from version 2 on.
        const uint8 fields = data.read_uint8();
        desc->fields = version >= 2 ? fields : 0;
        desc->supplier_count = data.read_uint16();
        desc->product_count = data.read_uint16();
        desc->pax_level = data.read_uint16();
    }
    if (version >= 3) {
        // Stored as the chance of one try and kept as the chance over 256 tries, so 10 per 10000
        // becomes 2260.
        desc->expand_probability = rescale_probability(data.read_uint16());
        desc->expand_minimum = data.read_uint16();
        desc->expand_range = data.read_uint16();
        desc->expand_times = data.read_uint16();
        desc->electric_boost = data.read_uint16();
        desc->pax_boost = data.read_uint16();
        desc->mail_boost = data.read_uint16();
        desc->electric_demand = data.read_uint16();
        desc->pax_demand = data.read_uint16();
        desc->mail_demand = data.read_uint16();
    } else {
        // Fields not set here, such as expand_probability, pax_boost and mail_boost, keep their
        // constructor values.
        desc->electric_boost = 256;
        desc->electric_demand = desc->pax_demand = desc->mail_demand = 65535;
    }
    // The length byte is at most 255, so this zero-filled buffer of 256 keeps a terminator
    // whatever length the node gives.
    char sound_name[256] = {};
    if (version == 4) {
        desc->sound_interval = data.read_uint32();
        desc->sound_id = data.read_sint8();
        if (desc->sound_id == -2) {
            const uint8 n = data.read_uint8();
            for (uint8 i = 0; i < n; i++) sound_name[i] = char(data.read_uint8());
        }
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("factory_reader_t::read_node()", "too short for its version");
    }
    // Two children are needed in any case, plus one for each input and output and one for the
    // field group: 2 inputs, 1 output and fields make 6.
    const uint32 needed = 2u + desc->supplier_count + desc->product_count + (desc->fields ? 1u : 0u);
    if (data.get_info().children < needed) {
        delete desc;
        return data.refuse("factory_reader_t::read_node()",
                           "fewer children than its inputs, outputs and fields");
    }
    dbg->debug(
        "factory_reader_t::read_node()",
        "version=%i, place=%i, productivity=%i, suppliers=%i, products=%i, fields=%i, range=%i, "
        "level=%iDemands: pax=%i / mail=%i / electric=%i,Boosts: pax=%i / mail=%i / electric=%i,Expand: "
        "prob=%i / min=%i / range=%i / times=%ichance=%i, sound: id=%i / interval=%i, color=%i",
        version, desc->placement, desc->productivity, desc->supplier_count, desc->product_count, desc->fields,
        desc->range, desc->pax_level, desc->pax_demand, desc->mail_demand, desc->electric_demand,
        desc->pax_boost, desc->mail_boost, desc->electric_boost, desc->expand_probability,
        desc->expand_minimum, desc->expand_range, desc->expand_times, desc->distribution_weight,
        desc->sound_id, int(desc->sound_interval), desc->color);
    if (desc->sound_id == -2) {
        desc->sound_id = sint8(sound_desc_t::get_sound_id(sound_name));
        dbg->message("vehicle_reader_t::register_obj()", "sound %s to %i", sound_name, desc->sound_id);
    } else if (uint8(desc->sound_id) <= 16) {
        const sint8 old = desc->sound_id;
        desc->sound_id = sint8(sound_desc_t::get_compatible_sound_id(old));
        dbg->message("vehicle_reader_t::register_obj()", "old sound %i to %i", old, desc->sound_id);
    }
    return desc;
}

void factory_reader_t::register_obj(obj_desc_t*& data) {
    factory_desc_t* desc = static_cast<factory_desc_t*>(data);
    if (!desc->get_building()) {
        // Its building was refused (or is no building): a factory cannot stand without one. It
        // stays allocated: references to resolve may still point into its children.
        dbg->error("factory_reader_t::register_obj()", "factory without building dropped");
        data = nullptr;
        return;
    }
    const char* name = desc->get_name();
    // The minimum of 12 rules out the bare endings, which have 9 and 11 characters:
    // "Kohlekraftwerk" passes, "Power Plant" on its own does not. The comparison is
    // case-sensitive.
    desc->electricity_producer =
        strlen(name) >= 12 && (ends_with(name, "kraftwerk") || ends_with(name, "Power Plant"));
    factory_builder_t::register_desc(desc);
}

bool factory_reader_t::successfully_loaded() {
    return factory_builder_t::successfully_loaded();
}
