// Drives the way tools on a 32 x 32 world with roads, a track with signals and an overhead
// line: each record picks a tool, its flags and the custom data a network command would carry,
// then clicks, drags and clicks at positions from the input. No marker and no ground made for a
// preview may survive the tool's reset.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../tests/descriptor/reader/infra_node_util.h"
#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/bridge_reader.h"
#include "descriptor/reader/tunnel_reader.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/reader/crossing_reader.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/reader/way_obj_reader.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/way_obj_desc.h"
#include "jorplan.h"
#include "jortool_build_bridge.h"
#include "jortool_build_cityroad.h"
#include "jortool_build_roadsign.h"
#include "jortool_build_tunnel.h"
#include "jortool_build_way.h"
#include "jortool_build_wayobj.h"
#include "jortool_remove_wayobj.h"
#include "jortool_wayremover.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/roadsign.h"
#include "obj/wayobj.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

constexpr sint16 SIDE = 32;
const way_desc_t* road = nullptr;
const way_desc_t* rail = nullptr;

// Runs once, before any input, and fills global registries that the worlds of all inputs share.
// The names given here are the ones make_tool passes as parameters, so renaming a descriptor on
// one side only would turn its case into a failed lookup.
void register_kinds() {
    way_desc_t* r = infra_test::make_way({.name = "road", .wtyp = road_wt, .topspeed = 100});
    way_desc_t* t = infra_test::make_way({.name = "rail", .wtyp = track_wt, .topspeed = 160});
    way_desc_t* e = infra_test::make_way({.name = "elevated", .wtyp = monorail_wt, .styp = type_elevated});
    for (way_desc_t* d : {r, t, e}) way_builder_t::register_desc(d);
    road = r;
    rail = t;
    strasse_t::default_strasse = r;
    schiene_t::default_schiene = t;
    pak_bytes_t c;
    // The bytes are read back by position, so order and width of the values have to match what the
    // reader expects for the version written first; one value of the wrong width shifts all that
    // follow.
    c.version(2).u8(road_wt).u8(track_wt).u16(50).u16(120).u32(1).u32(1).s8(-1).u16(0).u16(65535);
    auto* crossing = infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, c.take());
    infra_test::set_children(crossing, {infra_test::text("level")});
    crossing_logic_t::register_desc(crossing);
    // Two signs come out of this loop: the signal for track_wt and the one-way sign for road_wt.
    // The flag also picks the name.
    for (uint16 flags : {(uint16)roadsign_desc_t::SIGN_SIGNAL, (uint16)roadsign_desc_t::ONE_WAY}) {
        pak_bytes_t b;
        b.version(5).u16(0).s32(500).u16(flags).s8(0).u8(flags == roadsign_desc_t::ONE_WAY ? road_wt
                                                                                           : track_wt);
        b.u16(0).u16(65535);
        auto* d = infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        // Children are found by their place in the list, so nullptr keeps the second slot occupied
        // and the image list third.
        infra_test::set_children(d,
                                 {infra_test::text(flags == roadsign_desc_t::ONE_WAY ? "oneway" : "signal"),
                                  nullptr, infra_test::image_list({100, 101, 102, 103})});
        roadsign_t::register_desc(d);
    }
    pak_bytes_t w;
    w.version(1).s32(300).s32(7).s32(200).u16(0).u16(65535).u8(track_wt).u8(overheadlines_wt);
    auto* wire = infra_test::read_bytes<way_obj_desc_t>(way_obj_reader_t::the_instance, w.take());
    infra_test::set_children(wire, {infra_test::text("wire"), nullptr, infra_test::image_list({}),
                                    infra_test::image_list({}), infra_test::image_list({}),
                                    infra_test::image_list({}), infra_test::image_list({}),
                                    infra_test::image_list({}), infra_test::cursor_skin()});
    wayobj_t::register_desc(wire);

    std::vector<image_id> pieces;
    // Gives the 24 ids 100 to 123, which bridge and tunnel both use for their two piece lists.
    for (image_id i = 0; i < 24; i++) pieces.push_back((image_id)(100 + i));
    pak_bytes_t br;
    br.version(8).u16(100).s32(1000).s32(30).u8(road_wt).u8(1).u8(0).u16(0).u16(65535).u8(0).u8(7).s8(0);
    auto* bridge = infra_test::read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, br.take());
    infra_test::set_children(bridge, {infra_test::text("bridge"), nullptr, infra_test::image_list(pieces),
                                      infra_test::image_list(pieces), infra_test::cursor_skin(1, 2, "bridge"),
                                      infra_test::image_list({}), infra_test::image_list({})});
    bridge_builder_t::register_desc(bridge);
    pak_bytes_t tu;
    tu.version(5).s32(100).s32(5000).s32(40).u8(road_wt).u16(0).u16(65535).u16(0).s8(0).u8(0).u8(0);
    auto* tunnel = infra_test::read_bytes<tunnel_desc_t>(tunnel_reader_t::the_instance, tu.take());
    infra_test::set_children(tunnel, {infra_test::text("tunnel"), nullptr, infra_test::image_list(pieces),
                                      infra_test::image_list(pieces), infra_test::cursor_skin()});
    tunnel_builder_t::register_desc(tunnel);
}

// Lays a way of desc from (x0, y) to (x1, y) for owner.
void row(karte_t& world, const way_desc_t* desc, sint16 x0, sint16 x1, sint16 y, player_t* owner) {
    // Both ends are included, and the end tiles connect inwards only: from 2 to 20, tile 2 gets
    // east, tile 20 gets west and those between get both. The whole range must lie on the map,
    // since the ground looked up is used directly.
    for (sint16 x = x0; x <= x1; x++) {
        weg_t* w = weg_t::alloc(desc->get_waytype());
        w->set_desc(desc);
        const ribi_t::ribi r = (ribi_t::ribi)((x > x0 ? ribi_t::west : 0) | (x < x1 ? ribi_t::east : 0));
        world.lookup_kartenboden(koord(x, y))->neuen_weg_bauen(w, r, owner);
    }
}

// Whether a marker or a way-less upper ground is left anywhere.
bool leftovers(const karte_t& world) {
    for (sint16 y = 0; y < SIDE; y++) {
        for (sint16 x = 0; x < SIDE; x++) {
            const planquadrat_t* pl = world.access(koord(x, y));
            for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                const grund_t* gr = pl->get_boden_bei(i);
                // Index 0 is the tile's own ground and may be bare. A ground above it counts as
                // left over only if it has no way, no leitung and is no bridge, so finished
                // elevated ways and bridges pass.
                if (i > 0 && !gr->hat_wege() && !gr->get_leitung() && !gr->ist_bruecke()) return true;
                for (uint8 j = 0; j < gr->get_top(); j++) {
                    if (gr->obj_bei(j) && gr->obj_bei(j)->get_typ() == obj_t::zeiger) return true;
                }
            }
        }
    }
    return false;
}

// Past the end next() yields 0, so a record cut short still runs to its end with zeros. The single
// byte 8 makes the way tool with "rail", no flags, no custom data, no moves and two clicks at (0,
// 0, 1).
struct reader_t {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8 next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

// The low three bits of kind choose the tool and the rest its parameter: 16 is the way tool with
// "elevated" (16 / 8 = 2), 26 the wayobj tool with "wire" (26 % 8 = 2, 26 / 8 = 3, odd).
std::unique_ptr<two_click_tool_t> make_tool(uint8 kind) {
    static const char* const way_params[] = {"road", "rail", "elevated", "1",  "2",
                                             "7",    "128",  "17",       "-1", ""};
    switch (kind % 8) {
    case 0: {
        auto t = std::make_unique<tool_build_way_t>();
        // The modulus must equal the number of entries in way_params.
        t->set_default_param(way_params[(kind / 8) % 10]);
        return t;
    }
    case 1: {
        auto t = std::make_unique<tool_wayremover_t>();
        t->set_default_param((kind / 8) % 2 ? "2" : "1");
        return t;
    }
    case 2: {
        auto t = std::make_unique<tool_build_wayobj_t>();
        t->set_default_param((kind / 8) % 2 ? "wire" : "");
        return t;
    }
    case 3: {
        auto t = std::make_unique<tool_remove_wayobj_t>();
        t->set_default_param("2");
        return t;
    }
    case 4: {
        auto t = std::make_unique<tool_build_roadsign_t>();
        t->set_default_param((kind / 8) % 2 ? "signal" : "oneway");
        return t;
    }
    case 5: {
        auto t = std::make_unique<tool_build_bridge_t>();
        // No descriptor is registered as "no bridge", so even values of kind / 8 try a name that
        // cannot be found.
        t->set_default_param((kind / 8) % 2 ? "bridge" : "no bridge");
        return t;
    }
    case 6: {
        auto t = std::make_unique<tool_build_tunnel_t>();
        t->set_default_param((kind / 8) % 2 ? "tunnel" : "no tunnel");
        return t;
    }
    default:
        // Only remainder 7 gets here, and no parameter is set, so the upper bits of kind make no
        // difference.
        return std::make_unique<tool_build_cityroad_t>();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    register_kinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A record takes at least 10 bytes (four single ones and two positions of three), so 1024
    // bytes hold at most 103 records, the last one cut short.
    if (size > 1 << 10) return 0;
    karte_t world;
    world.init_tiles(SIDE, SIDE);
    for (sint16 y = 0; y < SIDE; y++) {
        for (sint16 x = 0; x < SIDE; x++) {
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        }
    }
    world.get_settings().set_use_timeline(0);
    world.get_settings().set_way_height_clearance(1);
    player_t* company = new player_t(3);
    world.set_player(3, company);
    company->get_finance()->set_account_balance(1000000000);
    // The first two rows belong to the company that uses the tools; the third is laid for player 1
    // instead, so the tools also meet a road that is not the company's.
    row(world, road, 2, 20, 4, company);
    row(world, rail, 2, 20, 8, company);
    row(world, road, 5, 12, 12, world.get_player(1));

    reader_t in{data, size};
    // The world outlives the single record: what one tool builds or removes is what the next one
    // finds.
    while (!in.done()) {
        std::unique_ptr<two_click_tool_t> tool = make_tool(in.next());
        const uint8 flags = (uint8)(in.next() & (tool_t::WFL_SHIFT | tool_t::WFL_CTRL | tool_t::WFL_SCRIPT));
        // Custom data as a network command brings it, possibly truncated.
        uint8 custom[12];
        // The length runs from 0 to 12, both included: 25 gives 12 and 26 gives 0.
        const uint8 custom_len = (uint8)(in.next() % (sizeof(custom) + 1));
        for (uint8 i = 0; i < custom_len; i++) custom[i] = in.next();
        // WFL_LOCAL is added after the mask, so the input cannot switch it off. The flags are set
        // again before both work calls, which therefore do not depend on what the calls between
        // them leave there.
        tool->flags = (uint8)(flags | tool_t::WFL_LOCAL);
        tool->init(company);
        if (custom_len) {
            // Passes custom_len and not the size of the array, as the bytes beyond it are not
            // initialised.
            memory_rw_t packet(custom, custom_len, false);
            tool->rdwr_custom_data(&packet);
        }
        const uint8 moves = (uint8)(in.next() % 6);
        auto pos = [&]() {
            // Named locals fix the order in which the bytes are read; as call arguments their
            // order would be unspecified. Coordinates run from -128 to 127, so many positions lie
            // off the map, and a third byte divisible by 3 raises z to 1.
            const sint16 x = (sint16)((sint8)in.next());
            const sint16 y = (sint16)((sint8)in.next());
            return koord3d(x, y, (sint8)(in.next() % 3 == 0 ? 1 : 0));
        };
        tool->flags = (uint8)(flags | tool_t::WFL_LOCAL);
        tool->work(company, pos());
        for (uint8 m = 0; m < moves; m++) tool->move(company, 1, pos());
        tool->flags = (uint8)(flags | tool_t::WFL_LOCAL);
        tool->work(company, pos());
        // The reset runs without the record's shift, ctrl and script flags. The check follows
        // while the tool still exists, so a marker that only its destructor would remove is still
        // reported, and in the record that left it.
        tool->flags = tool_t::WFL_LOCAL;
        tool->init(company);
        if (leftovers(world)) std::abort();
    }
    return 0;
}
