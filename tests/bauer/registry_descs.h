// Test helper: bridge and tunnel descriptors read through their pak readers, named and with a
// cursor skin as the pak loader would give them, for the registry tests. The caller frees them
// with infra_test::free_tree once the registries have forgotten them.
#pragma once

#include "descriptor/bridge_desc.h"
#include "descriptor/reader/bridge_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "descriptor/reader/tunnel_reader.h"
#include "descriptor/tunnel_desc.h"

namespace registry_test {

struct infra_spec_t {
    const char* name;
    waytype_t wtyp = road_wt;
    uint16 topspeed = 100;
    sint32 maintenance = 10;
    uint16 intro = 0;
    uint16 retire = 0xFFFF;
};

inline bridge_desc_t* make_bridge(const infra_spec_t& s) {
    pak_bytes_t b;
    b.version(5)
        .u16(s.topspeed)
        .s32(1)
        .s32(s.maintenance)
        .u8((uint8)s.wtyp)
        .u8(0)
        .u8(0)
        .u16(s.intro)
        .u16(s.retire);
    bridge_desc_t* d = infra_test::read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, b.take());
    // A bridge is named by its cursor skin.
    infra_test::set_children(d, {nullptr, nullptr, infra_test::cursor_skin(11, 12, s.name)});
    return d;
}

inline tunnel_desc_t* make_tunnel(const infra_spec_t& s) {
    pak_bytes_t b;
    b.version(1).s32(s.topspeed).s32(1).s32(s.maintenance).u8((uint8)s.wtyp).u16(s.intro).u16(s.retire);
    tunnel_desc_t* d = infra_test::read_bytes<tunnel_desc_t>(tunnel_reader_t::the_instance, b.take());
    infra_test::set_children(
        d, {infra_test::text(s.name), nullptr, nullptr, nullptr, infra_test::cursor_skin(21, 22)});
    return d;
}

} // namespace registry_test
