// Readers of the six skin node kinds (MENU, CURS, SYMB, MISC, FIEL, SMOK): no data, a name,
// a copyright and an image list. They differ only in where the finished skin goes.
#pragma once

#include "descriptor/reader/obj_reader.h"
#include "descriptor/skinverwaltung.h"

class skin_reader_t : public obj_reader_t {
public:
    obj_desc_t* read_node(obj_node_data_t& data) override;
    // Interface skins go to their registry slots; field and smoke skins become reference targets.
    void register_obj(obj_desc_t*& desc) override;
    // Stops the program at the first missing mandatory skin of this kind.
    bool successfully_loaded() override;
    virtual skinverwaltung_t::skintyp_t get_skintype() const = 0;
};

class menuskin_reader_t : public skin_reader_t {
public:
    static menuskin_reader_t the_instance;
    obj_type get_type() const override { return obj_menu; }
    const char* get_type_name() const override { return "menu"; }
    skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::menu; }
};

class cursorskin_reader_t : public skin_reader_t {
public:
    static cursorskin_reader_t the_instance;
    obj_type get_type() const override { return obj_cursor; }
    const char* get_type_name() const override { return "cursor"; }
    skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::cursor; }
};

class symbolskin_reader_t : public skin_reader_t {
public:
    static symbolskin_reader_t the_instance;
    obj_type get_type() const override { return obj_symbol; }
    const char* get_type_name() const override { return "symbol"; }
    skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::symbol; }
};

class miscimages_reader_t : public skin_reader_t {
public:
    static miscimages_reader_t the_instance;
    obj_type get_type() const override { return obj_miscimages; }
    const char* get_type_name() const override { return "misc"; }
    skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::misc; }
};

class fieldskin_reader_t : public skin_reader_t {
public:
    static fieldskin_reader_t the_instance;
    obj_type get_type() const override { return obj_field; }
    const char* get_type_name() const override { return "field"; }
    skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::nothing; }
};

class smoke_reader_t : public skin_reader_t {
public:
    static smoke_reader_t the_instance;
    obj_type get_type() const override { return obj_smoke; }
    const char* get_type_name() const override { return "smoke"; }
    skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::nothing; }
};
