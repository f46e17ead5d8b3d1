// Turns a list of goods packets into the sorted freight text of a stop's waiting goods or a
// convoy's cargo, grouped under one heading per goods category. Static members only; the
// sort mode is shared, so only one list is built at a time (user interface thread).
#pragma once

#include "jortypes.h"
#include "jorware.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

class cbuffer_t;

class freight_list_sorter_t {
public:
    enum sort_mode_t : uint8 { by_name = 0, by_via = 1, by_via_sum = 2, by_amount = 3 };

    // Appends the freight list of warray to buf. full_list: capacities, at most one per
    // category in ascending category index, or null; what_doing: the key ending each heading.
    static void sort_freight(const vector_tpl<ware_t>& warray, cbuffer_t& buf, sort_mode_t sort_mode,
                             const slist_tpl<ware_t>* full_list, const char* what_doing);

private:
    // True when w1 sorts before w2 in the mode held in sortby.
    static bool compare_ware(const ware_t& w1, const ware_t& w2);
    // Appends one heading line for the goods of ware.
    static void add_ware_heading(cbuffer_t& buf, uint64 sum, uint32 max, const ware_t* ware,
                                 const char* what_doing);

    static sort_mode_t sortby;
};
