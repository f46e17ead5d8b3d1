// One output of a factory kind: the goods (child 0, a resolved reference), its storage and
// its production factor (256 = 1.0). Read-only once registered.
#pragma once

#include "descriptor/goods_desc.h"
#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "network/checksum.h"

class factory_product_desc_t : public obj_desc_t {
    friend class factory_product_reader_t;

public:
    // The goods, or null while unresolved or missing.
    const goods_desc_t* get_output_type() const { return find_child<goods_desc_t>(0, obj_good); }
    uint16 get_capacity() const { return capacity; }
    uint16 get_factor() const { return factor; }

    void calc_checksum(checksum_t* chk) const {
        chk->input(capacity);
        chk->input(factor);
        const goods_desc_t* goods = get_output_type();
        chk->input(goods ? goods->get_name() : nullptr);
    }

private:
    uint16 capacity = 0;
    uint16 factor = 256;
};
