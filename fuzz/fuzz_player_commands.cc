// Feeds bytes to the company, traffic light, city growth, rename, message and sign commands: the
// first byte picks the tool and the acting company (0, the public service 1, 2 or a missing 15),
// the rest is the command text, run through the world's call_work on a small world with two
// companies, a stop, a line, a convoy, a traffic light and a signal.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/descriptor/reader/infra_node_util.h"
#include "boden/boden.h"
#include "boden/wege/strasse.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "obj/signal.h"
#include "player/jorplay.h"

namespace {

// The three descriptors are built once at start-up and shared by the runs, while each run builds
// its own world, issues one command and takes everything down again. They must be set before a
// world is built, since its road, light and signal are made from them.
const way_desc_t* road = nullptr;
const roadsign_desc_t* light = nullptr;
const roadsign_desc_t* signal_kind = nullptr;

// Writes the descriptor as the bytes of a version 5 node and lets the real reader parse it, so the
// order of the fields here must match the reader's. The children go in by position: the name, an
// empty slot, then the images, numbered from 100 (four images give 100 to 103).
const roadsign_desc_t* sign_kind(const char* name, uint16 flags, int images) {
    pak_bytes_t b;
    b.version(5).u16(0).s32(500).u16(flags).s8(0).u8((uint8)road_wt).u16(0).u16(65535);
    roadsign_desc_t* d = infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
    std::vector<image_id> ids;
    for (int i = 0; i < images; i++) ids.push_back((image_id)(100 + i));
    infra_test::set_children(d, {infra_test::text(name), nullptr, infra_test::image_list(ids)});
    roadsign_t::register_desc(d);
    return d;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    road = infra_test::make_way({.name = "road", .wtyp = road_wt});
    light = sign_kind("light", roadsign_desc_t::NONE, 16);
    signal_kind = sign_kind("signal", roadsign_desc_t::SIGN_SIGNAL, 4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1024) return 0;
    static const uint16 tools[] = {28, 29, 30, 31, 32, 36};
    static const uint8 companies[] = {0, 1, 2, 15};
    // Low values 6 and 7 wrap to the first two tools. A first byte of 26 has 2 in its low three
    // bits and 3 in the next two: tool 30, run by the missing company 15.
    const uint16 id = uint16(tool_t::SIMPLE_TOOL | tools[(data[0] & 7) % 6]);
    const uint8 actor = companies[(data[0] >> 3) & 3];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    convoihandle_t::init(64);
    linehandle_t::init(64);
    {
        karte_t world;
        world.init_tiles(6, 2);
        for (sint16 y = 0; y < 2; y++)
            for (sint16 x = 0; x < 6; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        world.init_new_player(0, player_t::HUMAN);
        world.init_new_player(2, player_t::HUMAN);
        player_t* me = world.get_player(0);
        for (sint16 x = 0; x < 6; x++) {
            weg_t* w = weg_t::alloc(road_wt);
            w->set_desc(road);
            world.lookup_kartenboden(koord(x, 0))->neuen_weg_bauen(w, ribi_t::eastwest, me);
        }
        grund_t* g1 = world.lookup_kartenboden(koord(1, 0));
        g1->obj_add(new roadsign_t(me, g1->get_pos(), ribi_t::eastwest, light));
        grund_t* g2 = world.lookup_kartenboden(koord(2, 0));
        // Owned by company 2, while the light, stop, line and convoy belong to 0, so a command can
        // meet both its own and foreign objects.
        g2->obj_add(new signal_t(world.get_player(2), g2->get_pos(), ribi_t::east, signal_kind));
        halthandle_t halt = haltestelle_t::create(koord(4, 0), me);
        halt->add_grund(world.lookup_kartenboden(koord(4, 0)));
        me->jorlinemgmt.create_line(jorline_t::truckline, me);
        convoi_t* cnv = new convoi_t(me);
        // Kept because the command may remove the convoy: the handle can be asked afterwards
        // whether it is still bound, the bare pointer cannot.
        const convoihandle_t handle = cnv->get_handle();

        std::unique_ptr<tool_t> tool(create_tool(id));
        if (tool) {
            tool->set_default_param(text.c_str());
            tool->flags = tool_t::WFL_LOCAL;
            bool suspended = false;
            world.call_work(tool.get(), world.get_player(actor), koord3d::invalid, suspended);
        }
        // Closed while the world and its objects still exist, as an open window may refer to them.
        destroy_all_win(true);
        if (handle.is_bound()) {
            // Taken out of the world before it is deleted, so that the world is not left with a
            // dead convoy.
            world.rem_convoi(handle);
            delete handle.get_rep();
        }
        haltestelle_t::destroy(halt);
    }
    return 0;
}
