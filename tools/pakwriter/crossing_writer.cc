/*
 * Turns the settings of a crossing or sign into a byte record with child nodes, moving the images
 * out of the by-value argument.
 */
#include "pakwriter/crossing_writer.h"

#include "pakwriter/basic_writer.h"
#include "pakwriter/skin_writer.h"

pak_node_t crossing_writer_t::crossing(crossing_t c) {
    pak_bytes_t b;
    b.version(2).u8(c.waytype1).u8(c.waytype2).u16(c.topspeed1).u16(c.topspeed2);
    b.u32(c.open_animation_time).u32(c.closed_animation_time);
    if (!c.sound_name.empty()) {
        // -2 announces a length byte and the name without terminator: "bell.wav" takes 1 + 1 + 8
        // bytes. The length byte limits names to 255 characters.
        b.s8(-2).u8(uint8(c.sound_name.size())).raw(c.sound_name.data(), c.sound_name.size());
    } else {
        b.s8(c.sound);
    }
    b.u16(c.intro).u16(c.retire);
    pak_node_t n("CRSS", b.take());
    basic_writer_t::add_name_and_copyright(n, c.name, c.copyright);
    // Nothing marks which state a list shows except its position, so the caller's order is kept.
    for (pak_node_t& child : c.images) n.add_child(std::move(child));
    return n;
}

pak_node_t crossing_writer_t::roadsign(roadsign_t s) {
    pak_bytes_t b;
    b.version(5).u16(s.min_speed_kmh).s32(s.price).u16(s.flags).s8(s.offset_left).u8(s.wtyp);
    b.u16(s.intro).u16(s.retire);
    pak_node_t n("SIGN", b.take());
    basic_writer_t::add_name_and_copyright(n, s.name, s.copyright);
    n.add_child(std::move(s.images));
    n.add_child(skin_writer_t::cursor(s.name, s.copyright, std::move(s.cursor_images)));
    return n;
}
