/*
 * Decodes tree nodes of three layouts, substituting defaults for values the older ones lack, then
 * registers the tree and records a checksum over climates and weight. The season count is not part
 * of that checksum.
 */
#include "descriptor/reader/tree_reader.h"

#include "descriptor/tree_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"
#include "obj/baum.h"

constinit tree_reader_t tree_reader_t::the_instance;

obj_desc_t* tree_reader_t::read_node(obj_node_data_t& data) {
    tree_desc_t* desc = new tree_desc_t();
    const uint16 first = data.read_uint16();
    const uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    if (version == 2) {
        desc->allowed_climates = data.read_uint16();
        desc->distribution_weight = data.read_uint8();
        desc->number_of_seasons = data.read_uint8();
    } else if (version == 1) {
        // Version 1 has one byte before the weight that is passed over; its climates come from the
        // default instead. The season count keeps the descriptor's initial value.
        data.skip(1);
        desc->allowed_climates = tree_desc_t::all_but_arctic_climate;
        desc->distribution_weight = data.read_uint8();
    } else {
        desc->allowed_climates = tree_desc_t::all_but_arctic_climate;
        desc->distribution_weight = 3;
    }
    // The default branch takes nothing from the node, so a node too short even for a version word
    // is still accepted as a tree with weight 3. The other two layouts depend on the bytes read
    // and are refused when short.
    if ((version == 1 || version == 2) && data.is_overrun()) {
        delete desc;
        return data.refuse("tree_reader_t::read_node()", "too short for its version");
    }
    dbg->debug("tree_reader_t::read_node()", "version=%i, climates=$%X, seasons=%i, chance=%i (node.size=%i)",
               version, desc->allowed_climates, desc->number_of_seasons, desc->distribution_weight,
               int(data.get_size()));
    return desc;
}

void tree_reader_t::register_obj(obj_desc_t*& data) {
    tree_desc_t* desc = static_cast<tree_desc_t*>(data);
    baum_t::register_desc(desc);
    checksum_t* chk = new checksum_t();
    // The cast keeps the low eight climate bits, so a difference in higher bits does not alter the
    // checksum.
    chk->input(uint8(desc->get_allowed_climate_bits()));
    chk->input(desc->get_distribution_weight());
    pakset_info_t::append(desc->get_name(), get_type(), chk);
}

bool tree_reader_t::successfully_loaded() {
    return baum_t::successfully_loaded();
}
