/*
 * Decodes a kind of goods and makes it known to the rest of the program. Reading picks the layout
 * by version, leaves the fields a layout lacks at their constructor values, and refuses a node
 * that ends too early. Registration passes the descriptor to the goods manager, then to
 * obj_for_xref under its name, and last records its checksum.
 */
#include "descriptor/reader/goods_reader.h"

#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"

constinit goods_reader_t goods_reader_t::the_instance;

obj_desc_t* goods_reader_t::read_node(obj_node_data_t& data) {
    goods_desc_t* desc = new goods_desc_t();
    const uint16 version = data.read_version();
    // Version 0 proper has bit 15 clear and its first word is already the value; a version
    // word of 0 (0x8000) is an unknown version like any other.
    const bool unknown_zero = version == 0 && data.get_pos() != 0;
    // No case matches 0xFFFF, so an unknown zero goes to the default branch instead of case 0.
    switch (unknown_zero ? 0xFFFF : version) {
    case 1:
    case 2:
        desc->base_value = data.read_uint16();
        // Versions 1 and 2 hold the category in a word of which only the low byte is kept: 0x0103
        // gives 3. Version 3 stores a single byte, so the fields after it lie one byte earlier.
        desc->catg = (uint8)data.read_uint16();
        desc->speed_bonus = data.read_uint16();
        if (version == 2) desc->weight_per_unit = data.read_uint16();
        break;
    case 3:
        desc->base_value = data.read_uint16();
        desc->catg = data.read_uint8();
        desc->speed_bonus = data.read_uint16();
        desc->weight_per_unit = data.read_uint16();
        desc->color = data.read_uint8();
        break;
    case 0:
        // The position is still 0 here, so this reads the node's first word itself.
        desc->base_value = data.read_uint16();
        desc->catg = (uint8)data.read_uint16();
        break;
    default:
        // Unknown versions: the whole first word (bit 15 included) is the value, byte 2 the category.
        data.set_pos(0);
        desc->base_value = data.read_uint16();
        desc->catg = data.read_uint8();
        break;
    }
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("goods_reader_t::read_node()", "shorter than its version's fields");
    }
    dbg->message("goods_reader_t::read_node()",
                 "version=%d, value=%d, catg=%d, bonus=%d, weight=%i, color=%i", version, desc->base_value,
                 desc->catg, desc->speed_bonus, desc->weight_per_unit, desc->color);
    return desc;
}

void goods_reader_t::register_obj(obj_desc_t*& data) {
    goods_desc_t* desc = static_cast<goods_desc_t*>(data);
    goods_manager_t::register_desc(desc);
    dbg->message("goods_reader_t::register_obj()", "loaded good '%s'", desc->get_name());
    obj_for_xref(obj_good, desc->get_name(), desc);
    checksum_t* chk = new checksum_t();
    desc->calc_checksum(chk);
    pakset_info_t::append(desc->get_name(), obj_good, chk);
}

bool goods_reader_t::successfully_loaded() {
    return goods_manager_t::successfully_loaded();
}
