// A factory on the map. For now the part its field tiles, its power transformer and the stops
// need: the descriptor, the covered area, the field tiles, the transformer link, the serving
// stops, deliveries and goods in transit, the information window hook, and what the factory
// builder needs to place chains (building, base production, links); production grows here.
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class factory_desc_t;
class goods_desc_t;
class leitung_t;
class player_t;
class stadt_t;
class ware_t;

class fabrik_t {
public:
    explicit fabrik_t(const factory_desc_t* desc) : desc(desc) {}
    // Unlinks the transformer, which then supplies or draws nothing for this factory.
    virtual ~fabrik_t();
    fabrik_t(const fabrik_t&) = delete;
    fabrik_t& operator=(const fabrik_t&) = delete;

    const factory_desc_t* get_desc() const { return desc; }

    // The origin tile and the size of the area the factory's building covers.
    void set_area(koord3d origin, koord size);
    koord3d get_pos() const { return pos; }
    koord get_size() const { return size; }
    // The factory of the world's list whose area covers k, or null. Walks the factory list.
    static fabrik_t* get_fab(koord k);

    // The factories with a tile in the rectangle min..max (both included), in the world's order.
    static vector_tpl<fabrik_t*> sind_da_welche(koord min, koord max);
    // Adds or removes a stop in the list of stops serving the factory.
    void link_halt(halthandle_t halt) { halt_list.append_unique(halt); }
    void unlink_halt(halthandle_t halt) { halt_list.remove(halt); }
    const vector_tpl<halthandle_t>& get_halt_list() const { return halt_list; }
    // Goods arriving for the factory's input storage.
    virtual void liefere_an(const goods_desc_t* desc, uint32 amount);
    // A factory-bound packet starts (add) or stops being under way to the factory at its target.
    static void update_transit(const ware_t* ware, bool add);
    // Counts the packet's amount in (add) or out of the goods under way to this factory.
    virtual void add_transit(const ware_t& ware, bool add);
    // Amount received through liefere_an and amount now under way to the factory.
    uint64 get_delivered() const { return delivered; }
    sint64 get_in_transit() const { return in_transit; }

    // Enters a field tile; false when the tile is already one of the factory's fields.
    bool add_field(koord k);
    // Forgets the field tile at k (nothing when there is none).
    void remove_field_at(koord k);
    uint32 get_field_count() const { return fields.get_count(); }
    const vector_tpl<koord>& get_fields() const { return fields; }

    // Its buildings animate only while it produces.
    bool is_currently_producing() const { return currently_producing; }
    void set_currently_producing(bool on) { currently_producing = on; }
    // The factory's own name, else its kind's translated name.
    const char* get_name() const;
    void set_name(const char* n) { name = n ? n : ""; }

    // Turns the field positions and the covered area with the map (y_size: the old map's last y
    // index).
    void rotate90(sint16 y_size);

    // The power plant's feeder or the consumer's transformer; set and cleared by the transformer.
    leitung_t* get_transformer() const { return transformer; }
    void set_transformer(leitung_t* t) { transformer = t; }
    // Power actually exchanged with the net: a plant's supply times the share its net uses, a
    // consumer's demand times the share its net serves; 0 without a transformer.
    uint32 get_power() const;
    uint32 get_prodfactor_electric() const { return prodfactor_electric; }
    void set_prodfactor_electric(uint32 f) { prodfactor_electric = f; }

    // Opens the factory's information window (none yet in this build).
    void open_info_window() {}

    // ---- construction and supply links, used by the factory builder
    // A factory of desc at pos for owner; initial_prod_base -1: the kind's own productivity.
    fabrik_t(koord3d pos, player_t* owner, const factory_desc_t* desc, sint32 initial_prod_base);
    // Places the building in layout rotate (fields and transformers come with production).
    void build(sint32 rotate, bool build_fields, bool force_initial_prodbase);
    player_t* get_owner() const { return owner; }
    uint8 get_rotate() const { return rotate; }
    sint32 get_base_production() const { return prodbase; }
    void set_base_production(sint32 p) { prodbase = p; }
    // The stock of an output, -1 when the factory does not make ware (no stock is kept yet).
    sint32 vorrat_an(const goods_desc_t* ware) const;
    // Adds a consumer position once; the factory there lists this one as its supplier.
    void add_lieferziel(koord k);
    // Adds a supplier position once.
    void add_supplier(koord k) { suppliers.append_unique(k); }
    void add_target_city(stadt_t* city) { target_cities.append_unique(city); }
    const vector_tpl<koord>& get_lieferziele() const { return lieferziele; }
    const vector_tpl<koord>& get_suppliers() const { return suppliers; }
    const vector_tpl<stadt_t*>& get_target_cities() const { return target_cities; }
    // Electricity drawn (or, for a power plant, offered), scaled by 1024.
    uint32 scaled_electric_demand = 0;

private:
    const factory_desc_t* desc;
    koord3d pos = koord3d::invalid;
    koord size = koord(1, 1);
    vector_tpl<koord> fields;
    std::string name;
    bool currently_producing = false;
    leitung_t* transformer = nullptr;
    vector_tpl<halthandle_t> halt_list;
    uint64 delivered = 0;
    sint64 in_transit = 0;
    // Production boost from electricity (0: none), set by the factory's power step.
    uint32 prodfactor_electric = 0;

    // construction and supply links
    player_t* owner = nullptr;
    uint8 rotate = 0;
    sint32 prodbase = 0;
    vector_tpl<koord> lieferziele;
    vector_tpl<koord> suppliers;
    vector_tpl<stadt_t*> target_cities;
};
