#include "pakwriter/way_writer.h"

#include "pakwriter/basic_writer.h"

std::vector<uint8> way_writer_t::way_data(uint16 version, const way_t& w) {
    pak_bytes_t b;
    b.version(version).s32(w.price).s32(w.maintenance).s32(w.topspeed).u32(w.max_weight);
    if (version == 1) {
        // Version 1 packs the date with 16 steps per twelve: intro 25 is 2 * 12 + 1 and becomes
        // 33. It stores no retire date.
        b.u32(uint32(w.intro / 12) * 16 + w.intro % 12);
    } else {
        b.u16(w.intro).u16(w.retire);
    }
    // This newer field sits before wtyp, not at the end, so the offsets behind it differ between
    // versions.
    if (version >= 6) b.u16(w.axle_load);
    b.u8(w.wtyp).u8(w.styp);
    if (version >= 3) b.u8(w.draw_as_obj);
    if (version >= 4) b.s8(w.number_of_seasons);
    return b.take();
}

pak_node_t way_writer_t::way(way_t w) {
    pak_node_t n("WAY", way_data(6, w));
    basic_writer_t::add_name_and_copyright(n, w.name, w.copyright);
    // w is the function's own copy, so its children can be moved out without touching the caller's
    // object.
    for (pak_node_t& child : w.images) n.add_child(std::move(child));
    return n;
}

pak_node_t way_writer_t::way_obj(way_obj_t o) {
    pak_bytes_t b;
    b.version(1)
        .s32(o.price)
        .s32(o.maintenance)
        .s32(o.topspeed)
        .u16(o.intro)
        .u16(o.retire)
        .u8(o.wtyp)
        .u8(o.own_wtyp);
    pak_node_t n("WYOB", b.take());
    basic_writer_t::add_name_and_copyright(n, o.name, o.copyright);
    for (pak_node_t& child : o.images) n.add_child(std::move(child));
    return n;
}
