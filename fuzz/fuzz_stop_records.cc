// Feeds bytes to the schedule, goods packet and stop record readers as the body of a binary
// savegame on a 3 x 3 world; the first byte chooses the
// savegame version. The packet read is then repaired, rotated and listed as freight, the
// schedule edited, and the stop finished and turned, as a loaded game would.
#include <cstdint>
#include <string>

#include "freight_list_sorter.h"
#include "jorhalt.h"
#include "boden/boden.h"
#include "jorplan.h"
#include "jorworld.h"
#include "map_stream.h"
#include "stop_stream.h"
#include "utils/cbuffer.h"

namespace {
std::string path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("stop_records");
    register_stop_stream_goods();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_fuzz_savegame(path, data, size)) return 0;
    {
        karte_t world;
        world.init_tiles(3, 3);
        for (sint16 y = 0; y < 3; y++)
            for (sint16 x = 0; x < 3; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        haltestelle_t::start_load_koord_index();
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            truck_schedule_t schedule;
            ware_t ware;
            halthandle_t halt;
            rdwr_stop_records(&f, schedule, ware, halt);
            f.close();
            if (halt.is_bound()) {
                halt->finish_rd();
                halt->rotate90(2);
                cbuffer_t info;
                halt->get_freight_info(info);
            }
            ware.finish_rd(&world);
            ware.rotate90(2);
            vector_tpl<ware_t> list;
            list.append(ware);
            cbuffer_t buf;
            for (uint8 mode = 0; mode < 4; mode++)
                freight_list_sorter_t::sort_freight(list, buf, (freight_list_sorter_t::sort_mode_t)mode,
                                                    nullptr, "waiting");
            schedule.cleanup();
            schedule.get_next_halt(nullptr, halthandle_t());
            schedule.get_prev_halt(nullptr);
            schedule.rotate90(2);
        }
        haltestelle_t::destroy_all();
        haltestelle_t::end_load_game();
    }
    remove(path.c_str());
    return 0;
}
