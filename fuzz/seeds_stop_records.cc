// Writes a schedule record, a goods packet record and a stop record with waiting goods and
// statistics in each fuzzed version as seeds.
#include <string>

#include "boden/boden.h"
#include "jorplan.h"
#include "jorworld.h"
#include "map_stream.h"
#include "stop_stream.h"

// Builds a tiny world with a schedule, a goods packet and a stop, and saves the three together
// once for each of four versions. Each pass writes a header, then the records, to one temporary
// file, from which write_stream_seed makes the seed with the version index as its leading byte.
// The goods are registered once, ahead of the loop that looks up Coal.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    register_stop_stream_goods();
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        const long header = write_map_header(tmp, v);
        if (!header) return 1;
        {
            karte_t world;
            world.init_tiles(3, 3);
            for (sint16 y = 0; y < 3; y++)
                for (sint16 x = 0; x < 3; x++)
                    world.access(koord(x, y))
                        ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            for (sint16 y = 0; y < 3; y++)
                for (sint16 x = 0; x < 3; x++)
                    world.access(koord(x, y))
                        ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            truck_schedule_t schedule;
            // The entries lie at (0,1), (1,1) and (2,1). Index 1, made current next, is thus the
            // middle one, on the tile where the stop is created.
            for (sint16 x = 0; x < 3; x++)
                schedule.get_entries().append(schedule_entry_t{koord3d(x, 1, 0), 50, 2, 1});
            schedule.set_current_stop(1);
            ware_t ware(goods_manager_t::get_info("Coal"));
            ware.set_amount(1234);
            ware.set_zielpos(koord(2, 2));
            halthandle_t halt = haltestelle_t::create(koord(1, 1), world.get_player(0));
            halt->add_grund(world.lookup_kartenboden(1, 1));
            halt->add_ware_to_halt(ware);
            // The second load has a destination outside the map, whose coordinates end at 2.
            ware.set_zielpos(koord(9, 9));
            halt->add_ware_to_halt(ware);
            halt->book(7, haltestelle_t::HALT_STAT_ARRIVED);
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
            rdwr_stop_records(&f, schedule, ware, halt);
            if (f.close()) return 1;
            // The stops are removed while the world is still alive; it goes at the end of this
            // scope.
            haltestelle_t::destroy_all();
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/stops_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}
