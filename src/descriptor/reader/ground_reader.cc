/*
 * Makes an empty descriptor for a special ground, whose content lies in its child nodes, and
 * passes it to the ground registry.
 */
#include "descriptor/reader/ground_reader.h"

#include "descriptor/ground_desc.h"

constinit ground_reader_t ground_reader_t::the_instance;

obj_desc_t* ground_reader_t::read_node(obj_node_data_t& data) {
    if (data.get_size() != 0) {
        const uint32 t = data.get_info().type;
        // The four bytes of the type are printed as text; no terminator follows them, so the
        // precision in %.4s must end the output.
        obj_reader_t::fatal("ground_reader_t::read_node()",
                            "node of type %.4s must have size 0, but has size %u",
                            reinterpret_cast<const char*>(&t), unsigned(data.get_size()));
        return nullptr;
    }
    return new ground_desc_t();
}

void ground_reader_t::register_obj(obj_desc_t*& desc) {
    ground_desc_t::register_desc(static_cast<ground_desc_t*>(desc));
}

bool ground_reader_t::successfully_loaded() {
    return ground_desc_t::successfully_loaded();
}
