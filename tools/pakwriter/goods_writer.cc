/*
 * Packs the numbers of one cargo into a record and appends its texts, the mass unit last as child
 * 2.
 */
#include "pakwriter/goods_writer.h"

#include "pakwriter/basic_writer.h"

pak_node_t goods_writer_t::goods(const goods_t& g) {
    pak_bytes_t b;
    b.version(3).u16(g.value).u8(g.catg).u16(g.speed_bonus).u16(g.weight_per_unit).u8(g.color);
    pak_node_t n("GOOD", b.take());
    basic_writer_t::add_name_and_copyright(n, g.name, g.copyright);
    n.add_child(basic_writer_t::text(g.mass));
    return n;
}
