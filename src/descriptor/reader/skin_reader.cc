/*
 * Creates empty skin descriptors for all six skin kinds and routes them once their name and images
 * are attached. The subclass's get_skintype decides the route: a registry slot, or for the kind
 * nothing, a target for cross references.
 */
#include "descriptor/reader/skin_reader.h"

#include "descriptor/skin_desc.h"
#include "jordebug.h"
#include "obj/wolke.h"

constinit menuskin_reader_t menuskin_reader_t::the_instance;
constinit cursorskin_reader_t cursorskin_reader_t::the_instance;
constinit symbolskin_reader_t symbolskin_reader_t::the_instance;
constinit miscimages_reader_t miscimages_reader_t::the_instance;
constinit fieldskin_reader_t fieldskin_reader_t::the_instance;
constinit smoke_reader_t smoke_reader_t::the_instance;

obj_desc_t* skin_reader_t::read_node(obj_node_data_t& data) {
    if (data.get_size() != 0) {
        const uint32 t = data.get_info().type;
        // The type's four bytes are printed as characters; the precision of 4 is required because
        // no terminator follows them.
        obj_reader_t::fatal("obj_reader_t::read_node()",
                            "node of type %.4s must have size 0, but has size %u",
                            reinterpret_cast<const char*>(&t), unsigned(data.get_size()));
        return nullptr;
    }
    return new skin_desc_t();
}

void skin_reader_t::register_obj(obj_desc_t*& desc) {
    skin_desc_t* skin = static_cast<skin_desc_t*>(desc);
    if (get_skintype() != skinverwaltung_t::nothing) {
        skinverwaltung_t::register_desc(get_skintype(), skin);
        return;
    }
    // The skin's own name string serves as the key, so it has to live as long as the skin. Smoke
    // skins are additionally handed to wolke_t.
    obj_for_xref(get_type(), skin->get_name(), skin);
    if (get_type() == obj_smoke) wolke_t::register_desc(skin);
}

bool skin_reader_t::successfully_loaded() {
    dbg->message("skin_reader_t::successfully_loaded()", "%s", "");
    return skinverwaltung_t::successfully_loaded(get_skintype());
}
