// Skin nodes (MENU, CURS, SYMB, MISC, FIEL, SMOK): a named image list without data of its
// own; the node type says where the game puts the skin.
#pragma once

#include <string>

#include "pakwriter/pak_node.h"

class skin_writer_t {
public:
    // type is one of the six skin node types; image_list an IMG1 node.
    static pak_node_t skin(uint32 type, const std::string& name, const std::string& copyright,
                           pak_node_t image_list);
    static pak_node_t menu(const std::string& name, const std::string& copyright, pak_node_t image_list) {
        return skin(pak_node_t::letters("MENU"), name, copyright, std::move(image_list));
    }
    static pak_node_t cursor(const std::string& name, const std::string& copyright, pak_node_t image_list) {
        return skin(pak_node_t::letters("CURS"), name, copyright, std::move(image_list));
    }
    static pak_node_t symbol(const std::string& name, const std::string& copyright, pak_node_t image_list) {
        return skin(pak_node_t::letters("SYMB"), name, copyright, std::move(image_list));
    }
    static pak_node_t misc(const std::string& name, const std::string& copyright, pak_node_t image_list) {
        return skin(pak_node_t::letters("MISC"), name, copyright, std::move(image_list));
    }
    static pak_node_t field(const std::string& name, const std::string& copyright, pak_node_t image_list) {
        return skin(pak_node_t::letters("FIEL"), name, copyright, std::move(image_list));
    }
    static pak_node_t smoke(const std::string& name, const std::string& copyright, pak_node_t image_list) {
        return skin(pak_node_t::letters("SMOK"), name, copyright, std::move(image_list));
    }
};
