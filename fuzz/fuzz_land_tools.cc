// Feeds bytes as a run of land tool calls on a 32 x 32 world of the demo set: hills, a lake,
// trees, a power plant and roads of two companies. Each call is four bytes (tool, flags, x, y)
// and a parameter of up to 15 bytes ended by a zero. After every call no surface lies below its
// water and every height stays within the world's limits.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "descriptor/reader/obj_reader.h"
#include "jorfab.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "player/jorplay.h"

namespace {

constexpr sint16 N = 32;

const int tools[] = {tool_t::TOOL_REMOVER,      tool_t::TOOL_RAISE_LAND,
                     tool_t::TOOL_LOWER_LAND,   tool_t::TOOL_SETSLOPE,
                     tool_t::TOOL_RESTORESLOPE, tool_t::TOOL_MARKER,
                     tool_t::TOOL_TRANSFORMER,  tool_t::TOOL_PLANT_TREE,
                     tool_t::TOOL_FOREST,       tool_t::TOOL_CHANGE_WATER_HEIGHT,
                     tool_t::TOOL_SET_CLIMATE};

// Hills rising towards the south-east, and a basin in the north-west that holds the lake.
sint8 terrain_height(sint16 x, sint16 y) {
    if (x >= 4 && x <= 10 && y >= 4 && y <= 10) return -1;
    return (sint8)(((x * 7 + y * 3) % 11) / 4 + (x > 20 ? 2 : 0));
}

void make_world(karte_t& world) {
    world.init_tiles(N, N);
    world.get_settings().set_groundwater(0);
    for (sint16 y = 0; y <= N; y++)
        for (sint16 x = 0; x <= N; x++) world.set_grid_hgt(koord(x, y), terrain_height(x, y));
    for (sint16 y = 0; y < N; y++) {
        for (sint16 x = 0; x < N; x++) {
            const koord k(x, y);
            // Without grounds yet the slope comes back flat and the height as given: the tile's
            // lowest grid corner (it was read uninitialised, so the world changed run by run).
            sint8 h = world.min_hgt(k);
            const slope_t::type s = world.recalc_natural_slope(k, h);
            world.set_water_hgt(k, 0);
            if (h + slope_t::max_diff(s) <= 0) {
                world.access(k)->kartenboden_setzen(new wasser_t(koord3d(k, 0)), true);
            } else {
                world.set_water_hgt(k, -4);
                world.access(k)->kartenboden_setzen(new boden_t(koord3d(k, h), s), true);
            }
        }
    }
    for (uint8 nr : {0, 1, 2}) world.init_new_player(nr, player_t::HUMAN);
    for (sint16 i = 0; i < 40; i++)
        baum_t::plant_tree_on_coordinate(koord((sint16)(12 + i % 8), (sint16)(2 + i / 8)), 3, 1);
    factory_builder_t::new_world();
    if (const factory_desc_t* d = factory_builder_t::get_desc("Coal Power Plant")) {
        grund_t* gr = world.lookup_kartenboden(koord(24, 24));
        fabrik_t* f = new fabrik_t(gr->get_pos(), world.get_public_player(), d, -1);
        f->build(0, true, false);
        world.add_fab(f);
    }
    if (const way_desc_t* road = way_builder_t::get_desc("road", 0)) {
        for (sint16 x = 14; x < 20; x++) {
            for (uint8 nr : {0, 2}) {
                grund_t* gr = world.lookup_kartenboden(koord(x, (sint16)(16 + nr)));
                if (!gr || gr->is_water() || gr->get_grund_hang() != slope_t::flat) continue;
                weg_t* w = weg_t::alloc(road_wt);
                w->set_desc(road);
                gr->neuen_weg_bauen(w, ribi_t::eastwest, world.get_player(nr));
            }
        }
    }
}

bool sound(const karte_t& world) {
    for (sint16 y = 0; y < N; y++) {
        for (sint16 x = 0; x < N; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            if (!gr) return false;
            const int top = gr->get_hoehe() + slope_t::max_diff(gr->get_grund_hang());
            if (top < world.get_water_hgt(koord(x, y))) return false;
            if (gr->get_hoehe() < world.get_world_minimum_height() || top > world.get_world_maximum_height())
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The demo theme's interface skins first, as the program reads them (the set's check wants them).
    obj_reader_t::read_file(JOR_BUILD_DIR "/themes/jorvalund-skins.pak");
    return obj_reader_t::load(JOR_BUILD_DIR "/pak/", "Loading the demo set") && obj_reader_t::finish_loading()
               ? 0
               : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1024) return 0;
    auto world = std::make_unique<karte_t>();
    make_world(*world);
    tool_t::init_menu();
    for (size_t i = 0; i + 4 <= size;) {
        const uint8_t* c = data + i;
        i += 4;
        std::string param;
        while (i < size && data[i] && param.size() < 15) param += (char)data[i++];
        i++;
        tool_t* tool = tool_t::general_tool[(uint32)tools[c[0] % (sizeof(tools) / sizeof(tools[0]))]];
        player_t* player = world->get_player((uint8)((c[1] >> 4) % 3));
        const koord k((sint16)(c[2] % (N + 2)) - 1, (sint16)(c[3] % (N + 2)) - 1);
        const grund_t* gr = world->lookup_kartenboden(k);
        const koord3d pos = gr ? gr->get_pos() : koord3d(k, 0);
        tool->flags = c[1] & (tool_t::WFL_SHIFT | tool_t::WFL_CTRL);
        tool->set_default_param(param.c_str());
        tool->work(player, pos);
        tool->set_default_param(nullptr);
        tool->flags = 0;
        if (!sound(*world)) __builtin_trap();
    }
    for (int n : tools) tool_t::general_tool[(uint32)n]->init(world->get_player(0));
    tool_t::exit_menu();
    return 0;
}
