// Writes city records, a named city with histories and factory sets and a nameless one, in each
// fuzzed version, as seeds.
#include <string>

#include "factory_set_stream.h"
#include "jorcity.h"
#include "map_stream.h"

// Builds the same two cities for each version and saves their records back to back, the named one
// first. The header is written and measured on its own before the full savegame replaces it at the
// same path; its size then lets the seed hold the version byte and the records without the header.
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
            stadt_t named(koord(2, 2), "Seedby");
            stadt_t nameless(koord(3, 0), "");
            named.set_area(koord(0, 0), koord(3, 3));
            sint32 demand = 1600;
            // Halving gives the factories different demands: 1600, 800, 400 for passengers and a
            // quarter of each, 400, 200, 100, for mail.
            for (fabrik_t* fab : world.get_fab_list()) {
                named.get_target_factories_for_pax().update_factory(fab, demand);
                named.get_target_factories_for_mail().update_factory(fab, demand / 4);
                demand /= 2;
            }
            for (int row = 0; row < MAX_CITY_HISTORY_MONTHS; row++)
                for (int col = 0; col < MAX_CITY_HISTORY; col++) {
                    // The tables are flat, row after row, and each value tells its cell: row 2,
                    // column 3 holds 35 by month and 323 by year.
                    named.get_city_history_month()[row * MAX_CITY_HISTORY + col] = row * 16 + col;
                    named.get_city_history_year()[row * MAX_CITY_HISTORY + col] = row * 160 + col;
                }
            named.set_stadtinfo_options(0x55);
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
            named.rdwr(&f);
            nameless.rdwr(&f);
            if (f.close()) return 1;
            world.destroy();
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/city_record_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}
