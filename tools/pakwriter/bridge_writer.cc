/*
 * Packs the numbers of a bridge or tunnel into one record in fixed order, then hangs the texts,
 * image lists and cursor skin under it as children. The argument is taken by value, so its image
 * nodes can be moved into the result while its strings stay readable.
 */
#include "pakwriter/bridge_writer.h"

#include "pakwriter/basic_writer.h"
#include "pakwriter/skin_writer.h"

pak_node_t bridge_writer_t::bridge(bridge_t br) {
    pak_bytes_t b;
    b.version(9).u16(br.topspeed).s32(br.price).s32(br.maintenance).u8(br.wtyp).u8(br.pillars_every);
    b.u8(br.max_length).u16(br.intro).u16(br.retire).u8(br.pillars_asymmetric ? 1 : 0).u16(br.axle_load);
    b.u8(br.max_height).s8(br.number_of_seasons);
    pak_node_t n("BRDG", b.take());
    basic_writer_t::add_name_and_copyright(n, br.name, br.copyright);
    n.add_child(std::move(br.background));
    n.add_child(std::move(br.foreground));
    n.add_child(skin_writer_t::cursor(br.name, br.copyright, std::move(br.cursor_images)));
    // The snow lists are added only for a count of exactly 1; with another value they are dropped
    // even if filled in.
    if (br.number_of_seasons == 1) {
        n.add_child(std::move(br.snow_background));
        n.add_child(std::move(br.snow_foreground));
    }
    return n;
}

pak_node_t bridge_writer_t::tunnel(tunnel_t t) {
    pak_bytes_t b;
    b.version(5).s32(t.topspeed).s32(t.price).s32(t.maintenance).u8(t.wtyp).u16(t.intro).u16(t.retire);
    // The byte after the seasons announces the way reference and must agree with the test that
    // adds it below.
    b.u16(t.axle_load).s8(t.number_of_seasons).u8(t.way_name.empty() ? 0 : 1).u8(t.broad_portals);
    pak_node_t n("TUNL", b.take());
    basic_writer_t::add_name_and_copyright(n, t.name, t.copyright);
    n.add_child(std::move(t.background));
    n.add_child(std::move(t.foreground));
    n.add_child(skin_writer_t::cursor(t.name, t.copyright, std::move(t.cursor_images)));
    if (t.number_of_seasons == 1) {
        n.add_child(std::move(t.snow_background));
        n.add_child(std::move(t.snow_foreground));
    }
    // Being last, the reference shifts with the snow lists: counted from 0 it is child 5 without
    // them and child 7 with them.
    if (!t.way_name.empty()) n.add_child(basic_writer_t::xref(pak_node_t::letters("WAY"), t.way_name, false));
    return n;
}
