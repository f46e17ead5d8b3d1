// Feeds bytes as a run of station, depot, stop mover, public stop and merger tool uses with
// their parameters, flags and positions to a small world of the demo buildings: a road and a
// track, a lake with a coast slope and level shore, and stops of two companies. Whatever the
// uses, no stop may be left without tiles and no station building without its stop.
#include <cstdint>
#include <string>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "descriptor/building_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jortool_build_depot.h"
#include "jortool_build_station.h"
#include "jortool_make_stop_public.h"
#include "jortool_merge_stop.h"
#include "jortool_stop_mover.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

namespace {

const sint16 W = 12, H = 8;

const char* const names[] = {"BusStop",    "MailTerminal", "TrainStation", "TrainPlatform", "PostOffice",
                             "Warehouse",  "Harbour",      "Pier",         "FlatHarbour",   "CarDepot",
                             "TrainDepot", "ShipDepot",    "CityHall",     "NoSuchThing",   ""};

void lay_way(karte_t& world, waytype_t wt, sint16 y, player_t* owner) {
    const way_desc_t* desc = nullptr;
    for (const way_desc_t* d : way_builder_t::get_way_list(wt, type_flat)) {
        desc = d;
        break;
    }
    if (!desc) return;
    for (sint16 x = 0; x <= 6; x++) {
        weg_t* w = weg_t::alloc(wt);
        w->set_desc(desc);
        const ribi_t::ribi r = (ribi_t::ribi)((x > 0 ? ribi_t::west : 0) | (x < 6 ? ribi_t::east : 0));
        world.lookup_kartenboden(koord(x, y))->neuen_weg_bauen(w, r, owner);
    }
}

// Columns 0 to 6 land, 7 a slope down to the east in rows 0 to 3 and level shore below, 8 on
// water; the land of the last two rows has the water climate.
void make_world(karte_t& world) {
    world.init_tiles(W, H);
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(1, player_t::HUMAN);
    world.init_new_player(2, player_t::HUMAN);
    for (sint16 y = 0; y < H; y++) {
        for (sint16 x = 0; x < W; x++) {
            grund_t* gr;
            if (x >= 8) {
                gr = new wasser_t(koord3d(x, y, world.get_groundwater()));
            } else if (x == 7 && y < 4) {
                gr = new boden_t(koord3d(x, y, world.get_groundwater()), slope_t::east);
            } else {
                gr = new boden_t(koord3d(x, y, world.get_groundwater()), slope_t::flat);
            }
            world.access(koord(x, y))->kartenboden_setzen(gr, true);
            // Land of the water climate stays in the last two rows.
            if (x < 8 && y < H - 2) world.access(koord(x, y))->set_climate(temperate_climate);
        }
    }
    lay_way(world, road_wt, 2, world.get_player(0));
    lay_way(world, track_wt, 5, world.get_player(2));
}

// Every stop has tiles; every station building stands on a stop tile.
void check(karte_t& world) {
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        if (!h.is_bound() || h->get_tiles().empty()) __builtin_trap();
    }
    for (sint16 y = 0; y < H; y++) {
        for (sint16 x = 0; x < W; x++) {
            const planquadrat_t* pl = world.access(koord(x, y));
            for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                const grund_t* gr = pl->get_boden_bei(i);
                const auto* gb = static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
                if (!gb || !gb->get_tile()) continue;
                const uint8 t = gb->get_tile()->get_desc()->get_type();
                const bool station = t == building_desc_t::generic_stop || t == building_desc_t::dock ||
                                     t == building_desc_t::flat_dock ||
                                     t == building_desc_t::generic_extension;
                if (station && !gr->get_halt().is_bound()) __builtin_trap();
            }
        }
    }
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
    if (size > 4096) return 0;
    {
        karte_t world;
        make_world(world);
        tool_build_station_t station;
        tool_build_depot_t depot;
        tool_stop_mover_t mover;
        tool_make_stop_public_t make_public;
        tool_merge_stop_t merger;
        station.set_default_param("BusStop");
        station.process(world.get_player(0), world.lookup_kartenboden(koord(2, 2))->get_pos());
        station.process(world.get_player(2), world.lookup_kartenboden(koord(4, 2))->get_pos());
        tool_t* tools[] = {&station, &depot, &mover, &make_public, &merger};
        // Each use: tool and company, flags, x, y, height offset, then the parameter: a name of
        // the list and, when the high bit says so, a comma and a text of up to 7 bytes.
        size_t i = 0;
        while (i + 6 <= size) {
            const uint8 which = data[i];
            tool_t* tool = tools[(which & 7) % 5];
            player_t* player = world.get_player((uint8)((which >> 3) % 3));
            tool->flags = data[i + 1] & (tool_t::WFL_SHIFT | tool_t::WFL_CTRL | tool_t::WFL_SCRIPT);
            const koord3d pos((sint16)((sint8)data[i + 2] % (W + 2)), (sint16)((sint8)data[i + 3] % (H + 2)),
                              (sint8)(world.get_groundwater() + (sint8)data[i + 4] % 3));
            std::string param = names[(data[i + 5] & 0x7F) % (sizeof(names) / sizeof(names[0]))];
            i += 6;
            if (data[i - 1] & 0x80) {
                param += ',';
                const size_t n = i < size ? data[i++] % 8 : 0;
                for (size_t j = 0; j < n && i < size; j++) param += (char)data[i++];
            }
            tool->set_default_param(param.c_str());
            tool->init(player);
            tool->work(player, pos);
            if (tool == &station) station.move(player, data[i - 1] & 1, pos);
            check(world);
        }
        haltestelle_t::destroy_all();
    }
    return 0;
}
