// A factory on the map. For now the part its field tiles need: the descriptor, the list of the
// factory's field tiles and the information window hook; production and delivery grow here.
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "tpl/vector_tpl.h"

class factory_desc_t;

class fabrik_t {
public:
    explicit fabrik_t(const factory_desc_t* desc) : desc(desc) {}

    const factory_desc_t* get_desc() const { return desc; }

    // Enters a field tile; false when the tile is already one of the factory's fields.
    bool add_field(koord k);
    // Forgets the field tile at k (nothing when there is none).
    void remove_field_at(koord k);
    uint32 get_field_count() const { return fields.get_count(); }
    const vector_tpl<koord>& get_fields() const { return fields; }

    // Its buildings animate only while it produces.
    bool is_currently_producing() const { return currently_producing; }
    void set_currently_producing(bool on) { currently_producing = on; }
    const char* get_name() const { return name.c_str(); }
    void set_name(const char* n) { name = n ? n : ""; }

    // Opens the factory's information window (none yet in this build).
    void open_info_window() {}

private:
    const factory_desc_t* desc;
    vector_tpl<koord> fields;
    std::string name;
    bool currently_producing = false;
};
