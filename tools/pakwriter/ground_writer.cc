/*
 * Wraps an image array in a node without payload; the array follows the two texts as child 2.
 */
#include "pakwriter/ground_writer.h"

#include "pakwriter/basic_writer.h"

pak_node_t ground_writer_t::ground(const std::string& name, const std::string& copyright,
                                   pak_node_t image_array) {
    pak_node_t n("GRND");
    basic_writer_t::add_name_and_copyright(n, name, copyright);
    n.add_child(std::move(image_array));
    return n;
}
