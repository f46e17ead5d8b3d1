#include "descriptor/obj_named_desc.h"

#include "descriptor/reader/obj_node_info.h"
#include "descriptor/text_desc.h"

const char* obj_named_desc_t::get_name() const {
    const text_desc_t* text = find_child<text_desc_t>(0, obj_text);
    return text ? text->get_text() : "";
}

const char* obj_named_desc_t::get_copyright() const {
    const text_desc_t* text = find_child<text_desc_t>(1, obj_text);
    return text ? text->get_text() : nullptr;
}
