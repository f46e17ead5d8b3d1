// Feeds bytes to the factory-set reader as the body of a binary savegame on a 4 x 4 world with
// three factories; the first byte chooses the savegame version. Both sets of a city are read,
// resolved, given their quotas (with and without enforced demand), drawn from, changed and
// written back, as a loaded game would; behind them a factory slot's statistics record and both
// arrival rings are read, used as a running factory uses them and written back.
#include <cstdint>
#include <string>

#include "factory_record_stream.h"
#include "factory_set_stream.h"
#include "jorcity.h"
#include "map_stream.h"

namespace {
std::string path, out_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("factory_set");
    out_path = fuzz_stream_path("factory_set_out");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_fuzz_savegame(path, data, size)) return 0;
    {
        karte_t world;
        make_factory_set_world(world);
        stadt_t city(koord(2, 2), "Fuzz");
        stadt_t::factory_set_t& pax = city.get_target_factories_for_pax();
        stadt_t::factory_set_t& mail = city.get_target_factories_for_mail();
        ware_production_t slot;
        fabrik_t::arrival_statistics_t pax_ring, mail_ring;
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            pax.rdwr(&f);
            mail.rdwr(&f);
            rdwr_factory_records(&f, slot, pax_ring, mail_ring);
            f.close();
        }
        exercise_factory_records(slot, pax_ring, mail_ring, data[0]);
        sint64 history[MAX_CITY_HISTORY_MONTHS][MAX_CITY_HISTORY] = {};
        for (int row = 1; row < 4; row++) {
            history[row][HIST_PAS_GENERATED] = (sint64)pax.get_total_generated() * row;
            history[row][HIST_MAIL_GENERATED] = (sint64)mail.get_total_generated() - row;
        }
        for (stadt_t::factory_set_t* set : {&pax, &mail}) {
            set->resolve_factories();
            for (bool enforce : {false, true}) {
                world.get_settings().set_factory_enforce_demand(enforce);
                set->recalc_generation_ratio(data[0] >> 2, &history[0][0], MAX_CITY_HISTORY,
                                             set == &pax ? HIST_PAS_GENERATED : HIST_MAIL_GENERATED);
                for (int i = 0; i < 4; i++)
                    if (stadt_t::factory_entry_t* e = set->get_random_entry()) set->take_remaining(*e, 7);
            }
            fabrik_t* first = world.get_fab_list().front();
            set->update_factory(first, set->get_total_demand());
            set->remove_factory(world.get_fab_list().back());
            set->new_month();
        }
        loadsave_t out;
        if (out.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", map_versions[data[0] & 3])) {
            pax.rdwr(&out);
            mail.rdwr(&out);
            rdwr_factory_records(&out, slot, pax_ring, mail_ring);
            out.close();
        }
    }
    remove(path.c_str());
    remove(out_path.c_str());
    return 0;
}
