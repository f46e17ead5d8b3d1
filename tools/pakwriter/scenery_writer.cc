/*
 * Packs the fixed fields of scenery objects into data blocks, beginning with the version word, and
 * lets named() wrap them into finished nodes. The fields carry no tags, so their order and widths
 * are the format and must change only together with the version.
 */
#include "pakwriter/scenery_writer.h"

#include "pakwriter/basic_writer.h"

namespace {

pak_node_t named(const char* type, std::vector<uint8> data, const std::string& name,
                 const std::string& copyright, pak_node_t images) {
    pak_node_t n(type, std::move(data));
    basic_writer_t::add_name_and_copyright(n, name, copyright);
    n.add_child(std::move(images));
    return n;
}

} // namespace

pak_node_t scenery_writer_t::tree(const std::string& name, const std::string& copyright, uint16 climates,
                                  uint8 weight, uint8 seasons, pak_node_t images) {
    // Six bytes of data: version word, climates, then one byte each for weight and seasons. Unlike
    // in the other builders here, weight is a single byte.
    return named("TREE", pak_bytes_t().version(2).u16(climates).u8(weight).u8(seasons).take(), name,
                 copyright, std::move(images));
}

pak_node_t scenery_writer_t::groundobj(const std::string& name, const std::string& copyright, uint16 climates,
                                       uint16 weight, uint8 seasons, bool trees_on_top, uint16 speed_kmh,
                                       uint16 waytype, sint32 price, pak_node_t images) {
    pak_bytes_t b;
    // Together with the signed price added below this makes 16 bytes; the flag is written as
    // exactly 0 or 1.
    b.version(1).u16(climates).u16(weight).u8(seasons).u8(trees_on_top ? 1 : 0).u16(speed_kmh).u16(waytype);
    return named("GOBJ", b.s32(price).take(), name, copyright, std::move(images));
}

pak_node_t scenery_writer_t::citycar(const std::string& name, const std::string& copyright, uint16 weight,
                                     uint16 speed_kmh, uint16 intro, uint16 retire, pak_node_t images) {
    pak_bytes_t b;
    // Speed is stored in sixteenths of a km/h: 50 becomes 800. The largest value that fits 16 bits
    // is 4095 km/h.
    b.version(2).u16(weight).u16(uint16(speed_kmh * 16)).u16(intro).u16(retire);
    return named("CCAR", b.take(), name, copyright, std::move(images));
}

pak_node_t scenery_writer_t::pedestrian(const std::string& name, const std::string& copyright, uint16 weight,
                                        uint16 steps_per_frame, uint16 offset, pak_node_t images) {
    // Whether images matches steps_per_frame is not checked here; the caller has to pass the
    // fitting list type.
    return named("PASS", pak_bytes_t().version(1).u16(weight).u16(steps_per_frame).u16(offset).take(), name,
                 copyright, std::move(images));
}
