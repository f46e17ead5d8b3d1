/*
 * Builds a factory tree from the parts handed in: a record of numbers first, then the building,
 * the smoke, one child per input, one per output and, if given, the field group. The counts in the
 * record come from the same vectors that the child loops walk, so both must stay in step.
 * Building, smoke and field images are moved into the tree; inputs and outputs are only read.
 */
#include "pakwriter/factory_writer.h"

#include "descriptor/reader/obj_node_info.h"
#include "pakwriter/basic_writer.h"

pak_node_t factory_writer_t::factory(const factory_t& f, pak_node_t building, pak_node_t* smoke,
                                     const std::vector<input_t>& inputs, const std::vector<output_t>& outputs,
                                     fields_t* fields) {
    pak_bytes_t b;
    b.version(4).u16(f.placement).u16(f.productivity).u16(f.range).u16(f.distribution_weight).u8(f.color);
    b.u8(fields ? 1 : 0).u16(uint16(inputs.size())).u16(uint16(outputs.size())).u16(f.pax_level);
    b.u16(f.expand_probability).u16(f.expand_minimum).u16(f.expand_range).u16(f.expand_times);
    b.u16(f.electric_boost).u16(f.pax_boost).u16(f.mail_boost);
    b.u16(f.electric_demand).u16(f.pax_demand).u16(f.mail_demand);
    // Length and name are written whatever sound_id is, an empty name leaving just a zero length.
    // The single length byte allows 255 characters.
    b.u32(f.sound_interval).s8(f.sound_id).u8(uint8(f.sound_name.size()));
    b.raw(f.sound_name.data(), f.sound_name.size());
    pak_node_t n("FACT", b.take());
    n.add_child(std::move(building));
    // This place is always filled, which keeps the first input at child 2; without smoke, a
    // non-fatal reference with an empty name holds it.
    n.add_child(smoke ? std::move(*smoke) : basic_writer_t::xref(obj_fsmoke, "", false));
    for (const input_t& in : inputs) {
        pak_node_t s("FSUP",
                     pak_bytes_t().u16(in.capacity).u16(in.supplier_count).u16(in.consumption).take());
        s.add_child(basic_writer_t::xref(obj_good, in.goods, true));
        n.add_child(std::move(s));
    }
    for (const output_t& out : outputs) {
        pak_node_t p("FPRO", pak_bytes_t().version(1).u16(out.capacity).u16(out.factor).take());
        p.add_child(basic_writer_t::xref(obj_good, out.goods, true));
        n.add_child(std::move(p));
    }
    if (fields) {
        pak_bytes_t g;
        g.version(3).u16(fields->probability).u16(fields->max_fields).u16(fields->min_fields);
        g.u16(fields->start_fields).u16(uint16(fields->classes.size()));
        pak_node_t group("FFIE", g.take());
        // The loop takes non-const references because it moves the images out, so the caller's
        // fields cannot serve a second factory.
        for (field_class_t& c : fields->classes) {
            pak_bytes_t cb;
            cb.version(1).u8(c.snow ? 1 : 0).u16(c.production).u16(c.storage).u16(c.spawn_weight);
            pak_node_t cls("FFCL", cb.take());
            cls.add_child(std::move(c.images));
            group.add_child(std::move(cls));
        }
        n.add_child(std::move(group));
    }
    return n;
}

pak_node_t factory_writer_t::smoke(sint16 tile_x, sint16 tile_y, sint16 x, sint16 y, pak_node_t skin) {
    pak_node_t n("FSMO", pak_bytes_t().s16(tile_x).s16(tile_y).s16(x).s16(y).take());
    n.add_child(std::move(skin));
    return n;
}
