#include "pakwriter/skin_writer.h"

#include "pakwriter/basic_writer.h"

pak_node_t skin_writer_t::skin(uint32 type, const std::string& name, const std::string& copyright,
                               pak_node_t image_list) {
    pak_node_t n(type);
    basic_writer_t::add_name_and_copyright(n, name, copyright);
    n.add_child(std::move(image_list));
    return n;
}
