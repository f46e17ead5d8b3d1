/*
 * Decodes a factory's field group and rescales its probability. Versions 2 and 3 count on their
 * field classes being among the node's children, whereas version 1 makes its single class here and
 * parks it in incomplete_field_class_desc. A version 1 group must therefore be registered before
 * the next one is read, because registration moves the parked class into the group's child list.
 */
#include "descriptor/reader/factory_field_group_reader.h"

#include "descriptor/field_group_desc.h"
#include "jordebug.h"

constinit factory_field_group_reader_t factory_field_group_reader_t::the_instance;

uint16 rescale_probability(uint16 p) {
    if (p == 0) return 0;
    // Above certainty the fixed-point steps would overflow; such a probability is certainty.
    if (p > 10000) p = 10000;
    // The value 1 is held as 1 << 30, so a product of two such values can reach 2^60 and needs
    // sint64.
    const sint64 one = sint64(1) << 30;
    const sint64 x = (sint64(p) << 30) / 10000;
    sint64 c = one - x;
    sint64 b = x;
    // After k rounds c is (1 - x)^(2^k) and b is 1 - c, since (1 - c) * (1 + c) = 1 - c * c. Eight
    // squarings reach the power 256. A p of 10 ends as 1 - 0.999^256, about 0.226, and returns
    // 2260.
    for (int k = 0; k < 8; k++) {
        b = b + ((b * c) >> 30);
        c = (c * c) >> 30;
    }
    // Adding half a unit, 1 << 29, rounds to the nearest integer instead of down.
    return uint16((b * 10000 + (sint64(1) << 29)) >> 30);
}

obj_desc_t* factory_field_group_reader_t::read_node(obj_node_data_t& data) {
    const uint16 first = data.read_uint16();
    if (first != 0x8001 && first != 0x8002 && first != 0x8003) {
        fatal("factory_field_group_reader_t::read_node()", "unknown version %i", first & 0xFF);
        return nullptr;
    }
    const uint16 version = first & 0x7FFF;
    field_group_desc_t* desc = new field_group_desc_t();
    field_class_desc_t* inline_class = nullptr;
    if (version == 1) {
        inline_class = new field_class_desc_t();
        // The version 1 layout interleaves class and group fields, so the order of these reads
        // must stay as it is.
        inline_class->snow_image = data.read_uint8();
        desc->probability = rescale_probability(data.read_uint16());
        inline_class->production_per_field = data.read_uint16();
        desc->max_fields = data.read_uint16();
        desc->min_fields = data.read_uint16();
        inline_class->storage_capacity = 0;
        inline_class->spawn_weight = 1000;
        desc->field_classes = 1;
        desc->start_fields = 0;
    } else {
        desc->probability = rescale_probability(data.read_uint16());
        desc->max_fields = data.read_uint16();
        desc->min_fields = data.read_uint16();
        desc->start_fields = version == 3 ? data.read_uint16() : 0;
        desc->field_classes = data.read_uint16();
    }
    if (data.is_overrun()) {
        // For versions 2 and 3 inline_class is null, and deleting null does nothing.
        delete inline_class;
        delete desc;
        return data.refuse("factory_field_group_reader_t::read_node()", "too short for its version");
    }
    // Version 1 is exempt because its children belong to the inline class, not to the group.
    if (version != 1 && desc->field_classes > data.get_info().children) {
        delete desc;
        return data.refuse("factory_field_group_reader_t::read_node()",
                           "fewer children than its field classes");
    }
    if (version == 1) {
        dbg->debug(
            "factory_field_group_reader_t::read_node()",
            "version=%i, probability=%i, fields: max=%i / min=%i / start=%i, field classes=%i, storage=%i, "
            "field_prod=%i, chance=%i, has_snow=%i",
            version, desc->probability, desc->max_fields, desc->min_fields, desc->start_fields,
            desc->field_classes, 0, inline_class->production_per_field, 1000, inline_class->snow_image);
        // A group left pending by a node that was dropped before its registration is replaced.
        delete incomplete_field_class_desc;
        incomplete_field_class_desc = inline_class;
    } else {
        dbg->debug("factory_field_group_reader_t::read_node()",
                   "version=%i, probability=%i, fields: max=%i / min=%i / start=%i, field classes=%i",
                   version, desc->probability, desc->max_fields, desc->min_fields, desc->start_fields,
                   desc->field_classes);
    }
    return desc;
}

void factory_field_group_reader_t::register_obj(obj_desc_t*& desc) {
    if (!incomplete_field_class_desc) return;
    field_class_desc_t* fc = incomplete_field_class_desc;
    incomplete_field_class_desc = nullptr;
    // The class takes over the group's child array itself, so the group needs a new array of one
    // element; writing into the old array would change the class's children as well.
    fc->children = desc->children;
    fc->child_count = desc->child_count;
    desc->children = new obj_desc_t*[1];
    desc->children[0] = fc;
    desc->child_count = 1;
}
