// One input of a factory kind: the goods (child 0, a resolved reference), its storage, how
// many suppliers are wanted and the consumption. Read-only once registered.
#pragma once

#include "descriptor/goods_desc.h"
#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "network/checksum.h"

class factory_supplier_desc_t : public obj_desc_t {
    friend class factory_supplier_reader_t;

public:
    // The goods, or null while unresolved or missing.
    const goods_desc_t* get_input_type() const { return find_child<goods_desc_t>(0, obj_good); }
    uint16 get_capacity() const { return capacity; }
    uint16 get_supplier_count() const { return supplier_count; }
    uint16 get_consumption() const { return consumption; }

    void calc_checksum(checksum_t* chk) const {
        chk->input(capacity);
        chk->input(supplier_count);
        chk->input(consumption);
        const goods_desc_t* goods = get_input_type();
        chk->input(goods ? goods->get_name() : nullptr);
    }

private:
    uint16 capacity = 0;
    uint16 supplier_count = 0;
    uint16 consumption = 0;
};
