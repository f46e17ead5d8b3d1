#include "descriptor/reader/text_reader.h"

#include <cstring>

#include "descriptor/text_desc.h"

constinit text_reader_t text_reader_t::the_instance;

obj_desc_t* text_reader_t::read_node(obj_node_data_t& data) {
    // One zero byte more than the node holds, so a text without its terminator still ends.
    text_desc_t* text = obj_desc_t::create<text_desc_t>(data.get_size() + 1);
    memcpy(text->get_text(), data.get_bytes(), data.get_size());
    return text;
}
