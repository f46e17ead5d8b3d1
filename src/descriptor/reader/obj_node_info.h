// The node types of pak files and the header of one node as read from the file.
// Each type value is its four letters read as a little-endian 32-bit number.
#pragma once

#include "jortypes.h"

#define JOR_NODE_TYPE(a, b, c, d)                                                                            \
    (uint32(uint8(a)) | uint32(uint8(b)) << 8 | uint32(uint8(c)) << 16 | uint32(uint8(d)) << 24)

enum obj_type : uint32 {
    obj_bridge = JOR_NODE_TYPE('B', 'R', 'D', 'G'),
    obj_building = JOR_NODE_TYPE('B', 'U', 'I', 'L'),
    obj_citycar = JOR_NODE_TYPE('C', 'C', 'A', 'R'),
    obj_crossing = JOR_NODE_TYPE('C', 'R', 'S', 'S'),
    obj_cursor = JOR_NODE_TYPE('C', 'U', 'R', 'S'),
    obj_factory = JOR_NODE_TYPE('F', 'A', 'C', 'T'),
    obj_ffield = JOR_NODE_TYPE('F', 'F', 'I', 'E'),
    obj_ffldclass = JOR_NODE_TYPE('F', 'F', 'C', 'L'),
    obj_field = JOR_NODE_TYPE('F', 'I', 'E', 'L'),
    obj_fproduct = JOR_NODE_TYPE('F', 'P', 'R', 'O'),
    obj_fsmoke = JOR_NODE_TYPE('F', 'S', 'M', 'O'),
    obj_fsupplier = JOR_NODE_TYPE('F', 'S', 'U', 'P'),
    obj_good = JOR_NODE_TYPE('G', 'O', 'O', 'D'),
    obj_ground = JOR_NODE_TYPE('G', 'R', 'N', 'D'),
    obj_groundobj = JOR_NODE_TYPE('G', 'O', 'B', 'J'),
    obj_image = JOR_NODE_TYPE('I', 'M', 'G', 0),
    obj_imagelist = JOR_NODE_TYPE('I', 'M', 'G', '1'),
    obj_imagelist2d = JOR_NODE_TYPE('I', 'M', 'G', '2'),
    obj_menu = JOR_NODE_TYPE('M', 'E', 'N', 'U'),
    obj_miscimages = JOR_NODE_TYPE('M', 'I', 'S', 'C'),
    obj_pedestrian = JOR_NODE_TYPE('P', 'A', 'S', 'S'),
    obj_roadsign = JOR_NODE_TYPE('S', 'I', 'G', 'N'),
    obj_root = JOR_NODE_TYPE('R', 'O', 'O', 'T'),
    obj_smoke = JOR_NODE_TYPE('S', 'M', 'O', 'K'),
    obj_sound = JOR_NODE_TYPE('S', 'O', 'U', 'N'),
    obj_symbol = JOR_NODE_TYPE('S', 'Y', 'M', 'B'),
    obj_text = JOR_NODE_TYPE('T', 'E', 'X', 'T'),
    obj_tile = JOR_NODE_TYPE('T', 'I', 'L', 'E'),
    obj_tree = JOR_NODE_TYPE('T', 'R', 'E', 'E'),
    obj_tunnel = JOR_NODE_TYPE('T', 'U', 'N', 'L'),
    obj_vehicle = JOR_NODE_TYPE('V', 'H', 'C', 'L'),
    obj_way = JOR_NODE_TYPE('W', 'A', 'Y', 0),
    obj_way_obj = JOR_NODE_TYPE('W', 'Y', 'O', 'B'),
    obj_xref = JOR_NODE_TYPE('X', 'R', 'E', 'F'),
};

// One node header: type, number of child nodes and data bytes (after the large-size escape).
struct obj_node_info_t {
    uint32 type = 0;
    uint16 children = 0;
    uint32 size = 0;
};
