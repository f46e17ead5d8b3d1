// Writes the passenger and mail factory sets of a city linked to the fuzz world's factories,
// then a factory slot's statistics record and two arrival rings, in each fuzzed version, as seeds.
#include <string>

#include "factory_record_stream.h"
#include "factory_set_stream.h"
#include "jorcity.h"
#include "map_stream.h"

// Fills a city's two factory sets, a goods slot and two arrival rings with known numbers and
// writes them into one stream for each of four versions. The stream is sequential, so a reader
// must take the passenger set, the mail set and then the factory records in this order.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        const long header = write_map_header(tmp, v);
        if (!header) return 1;
        {
            karte_t world;
            make_factory_set_world(world);
            stadt_t city(koord(2, 2), "Seed");
            // Demand halves from factory to factory: the first gets 1600 for passengers and 400
            // for mail, the second 800 and 200.
            sint32 demand = 1600;
            for (fabrik_t* fab : world.get_fab_list()) {
                city.get_target_factories_for_pax().update_factory(fab, demand);
                city.get_target_factories_for_mail().update_factory(fab, demand / 4);
                demand /= 2;
            }
            sint64 history[MAX_CITY_HISTORY_MONTHS][MAX_CITY_HISTORY] = {};
            // Only month index 1 has a count. The table is passed as a flat pointer with
            // MAX_CITY_HISTORY as row length, so the value sits at 1 * MAX_CITY_HISTORY +
            // HIST_PAS_GENERATED.
            history[1][HIST_PAS_GENERATED] = 1000;
            city.get_target_factories_for_pax().recalc_generation_ratio(33, &history[0][0], MAX_CITY_HISTORY,
                                                                        HIST_PAS_GENERATED);
            city.get_target_factories_for_pax().add_generated(21);
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
            city.get_target_factories_for_pax().rdwr(&f);
            city.get_target_factories_for_mail().rdwr(&f);
            ware_production_t slot;
            slot.menge = 3000;
            for (int m = 0; m < 3; m++) {
                slot.book_stat(100 + m, GOODS_STAT_ARRIVED);
                slot.book_stat(5, GOODS_STAT_TRANSIT);
                slot.book_weighted_sum_storage(256, 1000);
                // Rolling after each round puts the arrivals 100, 101 and 102 into separate
                // periods.
                slot.roll_stats(256, 1000);
            }
            fabrik_t::arrival_statistics_t pax_ring, mail_ring;
            // The passenger ring books 0, 3, 6 up to 207, one value per slot. The mail ring books
            // 9 in every fifth slot, 14 times in all, but advances each time, so it also has slots
            // without arrivals.
            for (int i = 0; i < 70; i++) {
                pax_ring.book_arrival((uint16)(i * 3));
                pax_ring.advance_slot();
                if (i % 5 == 0) mail_ring.book_arrival(9);
                mail_ring.advance_slot();
            }
            rdwr_factory_records(&f, slot, pax_ring, mail_ring);
            if (f.close()) return 1;
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/factory_set_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}
