// Writes a factory slot statistics record and two arrival rings in each fuzzed version as seeds.
#include <string>

#include "factory_record_stream.h"
#include "map_stream.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        const long header = write_map_header(tmp, v);
        if (!header) return 1;
        ware_production_t slot;
        slot.menge = 3000;
        for (int m = 0; m < 3; m++) {
            slot.book_stat(100 + m, GOODS_STAT_ARRIVED);
            slot.book_stat(5, GOODS_STAT_TRANSIT);
            slot.book_weighted_sum_storage(256, 1000);
            slot.roll_stats(256, 1000);
        }
        fabrik_t::arrival_statistics_t pax, mail;
        for (int i = 0; i < 70; i++) {
            pax.book_arrival((uint16)(i * 3));
            pax.advance_slot();
            if (i % 5 == 0) mail.book_arrival(9);
            mail.advance_slot();
        }
        loadsave_t f;
        if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
        rdwr_factory_records(&f, slot, pax, mail);
        if (f.close()) return 1;
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/records_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}
