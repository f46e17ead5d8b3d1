// The factory builder: owns every factory kind of the pak set, checks the supply chains once the
// paks are read, keeps factories apart with an occupancy bit map, finds sites, builds factories
// with their supply chains and grows the world's industry. Static members only; lookups by name
// are hash finds, producer searches scan every kind once, a site search tries a bounded number
// of random candidates.
#pragma once

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "descriptor/factory_desc.h"
#include "jorplan.h"
#include "jortypes.h"
#include <vector>

#include "tpl/plainstringhashtable_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class building_desc_t;
class fabrik_t;
class goods_desc_t;
class karte_t;
class player_t;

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
    // factory met again on its own supply path fails (logged once per call).
    static bool can_factory_tree_rotate(const factory_desc_t* desc);
    // Whether layout 1 of the building shows the tiles of layout 0 turned.
    static bool tiles_turn(const building_desc_t* building);
    // Forgets every factory, replaced ones included; obj_reader_t::unload_all frees them.
    static void clear_descs();

    // ---- site search
    // Rebuilds the occupancy map and the supplier radius for the current world (without a
    // world: forgets them).
    static void new_world();
    static void init_fab_map(karte_t* welt);
    // Marks the tiles within the minimum spacing around the factory.
    static void add_factory_to_fab_map(const karte_t* welt, const fabrik_t* fab);
    // The occupancy bit of (x, y); false outside the map's rows.
    static bool is_factory_at(sint16 x, sint16 y);
    // The radius within which suppliers of a new factory are placed.
    static int get_supplier_distance() { return DISTANCE; }
    // Whether a factory (is_factory) or another building of size may stand at pos for the site.
    static bool check_construction_site(koord pos, koord size, factory_desc_t::site_t site, bool is_factory,
                                        climate_bits cl);
    // A random fitting site in the square of the radius around pos (at most max_iterations
    // candidates, drawn with one random number), or koord3d::invalid.
    static koord3d find_random_construction_site(koord pos, int radius, koord size,
                                                 factory_desc_t::site_t site, const building_desc_t* desc,
                                                 bool ignore_climates, uint32 max_iterations);

    // ---- chain construction
    // Builds one factory at pos and links it to the factory at *parent (when given);
    // initial_prod_base -1: the kind's own production.
    static fabrik_t* build_factory(koord3d* parent, const factory_desc_t* info, sint32 initial_prod_base,
                                   int rotate, koord3d pos, player_t* owner);
    // Places info (city factories: into the nearest city) with suppliers for up to
    // number_of_chains inputs; *pos becomes where it stands. The number of factories built.
    static int build_link(koord3d* parent, const factory_desc_t* info, sint32 initial_prod_base, int rotate,
                          koord3d* pos, player_t* player, int number_of_chains, bool ignore_climates);
    // Reuses, cross-connects or builds the suppliers of input supplier_nr of our_fab; the number
    // of factories built.
    static int build_chain_link(const fabrik_t* our_fab, const factory_desc_t* info, int supplier_nr,
                                player_t* player);
    // A random end consumer (a power plant when electric) of the climates, or null.
    static const factory_desc_t* get_random_consumer(bool electric, climate_bits cl, uint16 timeline);

    // ---- industry growth
    // Completes the newest end consumer or builds a new chain; the number of factories built.
    static int increase_industry_density(bool tell_me);
    // Places up to max_number land attractions.
    static void distribute_attractions(int max_number);

private:
    static plainstringhashtable_tpl<factory_desc_t*> desc_table;
    // Replaced factories, kept until clear_descs.
    static vector_tpl<factory_desc_t*> retired;

    // site search
    // One bit a tile, fab_map_w bytes a row: a factory stands within the minimum spacing.
    static std::vector<uint8> fab_map;
    static int fab_map_w;
    static int fab_map_h;
    static int DISTANCE;

    // chain construction: the kinds on the supply path being built, so that a kind met again
    // gets no suppliers of its own; the cycle is logged once per chain.
    static vector_tpl<const factory_desc_t*> chain_path;
    static bool chain_cycle_logged;
    friend struct chain_path_guard_t;
    // Turns the world until it can be saved when the tree of info cannot rotate; false (the world
    // turned back, nothing to build) when three quarter turns do not help.
    static bool turn_until_saveable(const factory_desc_t* info, koord3d* pos, int rotate, bool& turned,
                                    uint8& old_rotation);
    static void turn_back(koord3d* pos, uint8 old_rotation);
};
