#include "pakwriter/building_writer.h"

#include "pakwriter/basic_writer.h"

pak_node_t building_writer_t::tile(uint16 index, uint16 phases, std::vector<pak_node_t> backgrounds,
                                   std::vector<pak_node_t> foregrounds) {
    pak_bytes_t b;
    // The season count is one byte and comes from the backgrounds alone; surplus foregrounds are
    // ignored.
    b.version(2).u16(phases).u16(index).u8(uint8(backgrounds.size()));
    pak_node_t n("TILE", b.take());
    for (size_t s = 0; s < backgrounds.size(); s++) {
        n.add_child(std::move(backgrounds[s]));
        // Images go in pairs per season, so a missing foreground becomes an IMG2 with a zero
        // count. Two backgrounds and one foreground give: background 0, foreground 0, background
        // 1, empty array.
        n.add_child(s < foregrounds.size() ? std::move(foregrounds[s]) : pak_node_t("IMG2", {0, 0}));
    }
    return n;
}

pak_node_t building_writer_t::building(const building_t& d, std::vector<pak_node_t> tiles,
                                       pak_node_t* cursor) {
    pak_bytes_t b;
    b.version(9).u8(3).u8(d.type).u16(d.level).u32(d.extra_data).s16(d.size_x).s16(d.size_y).u8(d.layouts);
    b.u16(d.allowed_climates).u8(d.enables).u8(d.flags).u8(d.distribution_weight).u16(d.intro_date);
    b.u16(d.retire_date).u16(d.animation_time).u16(d.capacity).s32(d.maintenance).s32(d.price);
    b.u8(d.allow_underground);
    pak_node_t n("BUIL", b.take());
    basic_writer_t::add_name_and_copyright(n, d.name, d.copyright);
    for (pak_node_t& t : tiles) n.add_child(std::move(t));
    // The node is moved out of the caller's variable, so it must not be reused for another
    // building.
    if (cursor) n.add_child(std::move(*cursor));
    return n;
}
