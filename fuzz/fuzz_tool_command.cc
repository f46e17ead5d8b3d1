// Runs bytes as a received tool command on a 32 x 32 world with a road and a track: any tool of
// the registry's tables (or any raw id), any flags, parameter, position, company, callback id
// and custom data, as init or as work. Tools that join the tables are fuzzed with them; the demo
// set's buildings and factories give the map editor's tools (and the house tool's list of
// names) something to place.
// Layout: kind (0 general, 1 simple, 2 dialog, 3 raw id), number (raw: two bytes), flags,
// bits (init, company, callback), x, y, z, parameter length, parameter, then the custom data.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/descriptor/reader/infra_node_util.h"
#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/wege/weg.h"
#include "descriptor/reader/obj_reader.h"
#include "gui/jorwin.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/nwc_tool.h"
#include "player/jorplay.h"

namespace {

const way_desc_t* road = nullptr;
const way_desc_t* rail = nullptr;

// The tool the command is made from: only its id, parameter, flags and callback id travel.
class sender_tool_t : public tool_t {
public:
    explicit sender_tool_t(uint16 id) : tool_t(id) {}
};

void lay_way(karte_t& world, const way_desc_t* desc, koord from, koord dir, int length) {
    for (int i = 0; i < length; i++) {
        const koord k(sint16(from.x + dir.x * i), sint16(from.y + dir.y * i));
        ribi_t::ribi ribi = 0;
        if (i > 0) ribi |= ribi_type(koord(0, 0) - dir);
        if (i + 1 < length) ribi |= ribi_type(dir);
        weg_t* w = weg_t::alloc(desc->get_waytype());
        w->set_desc(desc);
        world.lookup_kartenboden(k)->neuen_weg_bauen(w, ribi, world.get_player(0));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The demo theme's interface skins first, as the program reads them (the set's check wants them).
    obj_reader_t::read_file(JOR_BUILD_DIR "/themes/jorvalund-skins.pak");
    if (!obj_reader_t::load(JOR_BUILD_DIR "/pak/", "Loading the demo set") ||
        !obj_reader_t::finish_loading()) {
        return 1;
    }
    way_desc_t* r = infra_test::make_way({.name = "road", .wtyp = road_wt});
    way_desc_t* t = infra_test::make_way({.name = "rail", .wtyp = track_wt, .topspeed = 160});
    way_builder_t::register_desc(r);
    way_builder_t::register_desc(t);
    road = r;
    rail = t;
    tool_t::init_menu();
    atexit([] { tool_t::exit_menu(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10 || size > 1024) return 0;
    size_t at = 0;
    const uint8 kind = data[at++] & 3;
    uint16 id;
    if (kind == 3) {
        id = uint16(data[at] | data[at + 1] << 8);
        at += 2;
    } else {
        static const uint16 bits[] = {tool_t::GENERAL_TOOL, tool_t::SIMPLE_TOOL, tool_t::DIALOG_TOOL};
        static const uint16 counts[] = {tool_t::GENERAL_TOOL_COUNT, tool_t::SIMPLE_TOOL_COUNT,
                                        tool_t::DIALOG_TOOL_COUNT};
        id = uint16(bits[kind] | data[at++] % counts[kind]);
    }
    const uint8 flags = data[at++];
    const uint8 bits = data[at++];
    const koord3d pos((sint8)data[at], (sint8)data[at + 1], (sint8)data[at + 2]);
    at += 3;
    if (at >= size) return 0;
    const size_t param_len = data[at++];
    if (at + param_len > size) return 0;
    const std::string param(reinterpret_cast<const char*>(data + at), param_len);
    at += param_len;

    karte_t world;
    world.init_tiles(32, 32);
    for (sint16 y = 0; y < 32; y++)
        for (sint16 x = 0; x < 32; x++)
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(2, player_t::HUMAN);
    lay_way(world, road, koord(2, 4), koord(1, 0), 20);
    lay_way(world, rail, koord(6, 2), koord(0, 1), 20);

    sender_tool_t sender(id);
    sender.set_default_param(param.c_str());
    sender.flags = flags;
    sender.callback_id = (bits & 4) ? 4711 : 0;
    nwc_tool_t cmd(nullptr, &sender, pos, 0, world.get_map_counter(), (bits & 1) != 0);
    // Companies 0 and 2 exist, 1 (the public service) and 15 may be missing.
    static const uint8 companies[] = {0, 1, 2, 15};
    cmd.player_nr = companies[(bits >> 1) & 3];
    cmd.custom_data.assign(data + at, data + size);
    // As received from another machine, or as this machine's own.
    cmd.tool_client_id = (bits & 8) ? 3 : 0;
    cmd.do_command(&world);
    // Results of this machine's commands open news windows.
    destroy_all_win(true);
    nwc_tool_t::clear_tool_cache();
    return 0;
}
