// The factory registry: owns every factory kind of the pak set, checks the supply chains once
// the paks are read and answers which factories make a goods. Static members only; lookups by
// name are hash finds, producer searches scan every kind once.
#pragma once

#include "jortypes.h"
#include "tpl/plainstringhashtable_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class factory_desc_t;
class goods_desc_t;

class factory_builder_t {
public:
    // Enters a factory by name (a same-named one is logged as doubled and stays allocated,
    // since a parent node may still hold it); an old
    // factory's production per tile becomes production of the whole building.
    static void register_desc(factory_desc_t* desc);
    // Builds the field class lists, checks that no factory supplies itself (fatal) and
    // stores every factory's checksum.
    static bool successfully_loaded();
    // The factory of that name, or null.
    static const factory_desc_t* get_desc(const char* name);
    // Keys are copies: a factory may outlive its building's name text when both are replaced.
    static const plainstringhashtable_tpl<factory_desc_t*>& get_factory_table() { return desc_table; }
    // Fills producer, by name, with every chosen-at-random factory available in the month
    // (0: any) that makes ware, weighted by its distribution weight.
    static void find_producer(weighted_vector_tpl<const factory_desc_t*>& producer, const goods_desc_t* ware,
                              uint16 timeline);
    // Products making ware among the factories find_producer would consider.
    static int count_producers(const goods_desc_t* ware, uint16 timeline);
    // Whether desc and every factory that can supply it (and so on) can be built rotated. A
    // factory met again along a supply path counts as passing, so cyclic chains end.
    static bool can_factory_tree_rotate(const factory_desc_t* desc);
    // Forgets every factory, replaced ones included; obj_reader_t::unload_all frees them.
    static void clear_descs();

    // Forgets the placement data of the previous world.
    static void new_world();
    // Places one more factory chain; true when one was placed. Factories are not yet built on
    // the map, so this answers false.
    static bool increase_industry_density(bool tell_me);
    // Places up to count attractions; none are built on the map yet.
    static void distribute_attractions(sint32 count);

private:
    static plainstringhashtable_tpl<factory_desc_t*> desc_table;
    // Replaced factories, kept until clear_descs.
    static vector_tpl<factory_desc_t*> retired;
};
