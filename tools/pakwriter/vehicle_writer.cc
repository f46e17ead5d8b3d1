/*
 * Flattens a vehicle description into one data block, then attaches its images and its references
 * to other objects as children. The data holds the list lengths and the children hold the entries,
 * so the two parts must stay in step.
 */
#include "pakwriter/vehicle_writer.h"

#include "descriptor/reader/obj_node_info.h"
#include "pakwriter/basic_writer.h"

pak_node_t vehicle_writer_t::vehicle(const vehicle_t& v, pak_node_t empty, pak_node_t loaded,
                                     const std::vector<std::string>& freight_goods) {
    pak_bytes_t b;
    b.version(11).u32(v.price).u16(v.capacity).u16(v.loading_time).u16(v.topspeed).u32(v.weight_kg);
    b.u16(v.axle_load)
        .u32(v.power)
        .u16(v.running_cost)
        .u32(v.fixed_cost)
        .u16(v.intro_date)
        .u16(v.retire_date);
    // The lengths of leaders, trailers and freight goods take one byte each, so a list may have at
    // most 255 entries.
    b.u16(v.gear).u8(v.waytype).s8(v.sound).u8(v.engine_type).u8(v.len).u8(uint8(v.leaders.size()));
    b.u8(uint8(v.trailers.size())).u8(uint8(freight_goods.size()));
    pak_node_t n("VHCL", b.take());
    basic_writer_t::add_name_and_copyright(n, v.name, v.copyright);
    // This child is added even when freight is empty, as is the smoke below, so later children
    // keep their positions.
    n.add_child(basic_writer_t::xref(obj_good, v.freight, !v.freight.empty()));
    n.add_child(basic_writer_t::xref(obj_smoke, v.smoke, false));
    n.add_child(std::move(empty));
    n.add_child(std::move(loaded));
    // The variable lists come last and in the same order as their counts in the data.
    for (const std::string& l : v.leaders) n.add_child(basic_writer_t::xref(obj_vehicle, l, false));
    for (const std::string& t : v.trailers) n.add_child(basic_writer_t::xref(obj_vehicle, t, false));
    for (const std::string& g : freight_goods) n.add_child(basic_writer_t::xref(obj_good, g, true));
    return n;
}
