// Writes vehicle records in each fuzzed version as seeds: an empty lorry (placeholder packet),
// a loaded one, and one whose descriptor is missing; and a ship and an aircraft (flying, with
// route indices) of each.
#include <string>

#include "jorworld.h"
#include "map_stream.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/road_vehicle.h"
#include "vehicle/water_vehicle.h"
#include "vehicle_stream.h"

namespace {
// Lets the seed writer fill the cargo.
class seed_vehicle_t : public road_vehicle_t {
public:
    using road_vehicle_t::road_vehicle_t;
    // fracht is reached from inside a derived class, and the inherited constructors let it be
    // built like a plain road vehicle.
    void add(const ware_t& w) { fracht.append(w); }
};
} // namespace

// Two loops share one temporary file. The first writes three lorry records for each of four
// versions, the second a ship and an aircraft for each, 20 seeds in all. Each record is saved and
// closed in an inner scope before write_stream_seed reads the file.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    // Registration comes before both loops, which use the lorry returned here and the descriptors
    // from vehicle_stream_desc.
    const vehicle_desc_t* lorry = register_vehicle_stream_descs();
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        for (int kind = 0; kind < 3; kind++) {
            const long header = write_stream_header(tmp, vehicle_versions[v]);
            if (!header) return 1;
            {
                // Locals are destroyed in reverse order, so the vehicle goes before the world it
                // was made in.
                karte_t world;
                world.init_tiles(3, 3);
                seed_vehicle_t veh(koord3d(1, 1, 0), lorry, nullptr, nullptr);
                // The vehicle is never put on a tile here, and the flag records that.
                veh.set_flag(obj_t::not_on_map);
                veh.direction = ribi_t::east;
                veh.pos_next = koord3d(2, 1, 0);
                if (kind == 1) {
                    // Only kind 1 gets cargo, two packets of 10 and 25; kinds 0 and 2 are saved
                    // with none.
                    for (uint32 a : {10u, 25u}) {
                        ware_t w(goods_manager_t::get_info("Coal"));
                        w.set_amount(a);
                        w.set_zielpos(koord(2, 2));
                        veh.add(w);
                    }
                }
                loadsave_t f;
                if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", vehicle_versions[v])) return 1;
                veh.rdwr_from_convoi(&f);
                if (f.close()) return 1;
            }
            // The third kind names a lorry the pak set lacks: patch the name in the body.
            const std::string out = dir + "/vehicle_" + std::to_string(v) + "_" + std::to_string(kind);
            // The leading byte holds the version in its two low bits and adds 4, or 12 for kind 2:
            // version 2 gives 6 or 14.
            if (!write_stream_seed(tmp, header, {(unsigned char)(v | (kind == 2 ? 12 : 4))}, out)) return 1;
            if (kind == 2) {
                FILE* f = fopen(out.c_str(), "r+b");
                if (!f) return 1;
                std::string bytes;
                // c is an int so that a byte of 0xFF is not mistaken for EOF.
                for (int c; (c = fgetc(f)) != EOF;) bytes += (char)c;
                const size_t at = bytes.find("Lorry");
                if (at != std::string::npos) {
                    // The new name has the same five letters' length, so it overwrites the old one
                    // in place and nothing after it moves. Only the first match is changed.
                    fseek(f, (long)at, SEEK_SET);
                    fputs("Lorrx", f);
                }
                fclose(f);
            }
        }
    }
    for (int v = 0; v < 4; v++) {
        // kind now holds a STREAM_ constant, not the 0 to 2 of the lorry loop.
        for (int kind : {STREAM_SHIP, STREAM_AIRCRAFT}) {
            const long header = write_stream_header(tmp, vehicle_versions[v]);
            if (!header) return 1;
            {
                karte_t world;
                world.init_tiles(3, 3);
                loadsave_t f;
                if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", vehicle_versions[v])) return 1;
                if (kind == STREAM_SHIP) {
                    water_vehicle_t veh(koord3d(1, 1, 0), vehicle_stream_desc(kind), nullptr, nullptr);
                    veh.set_flag(obj_t::not_on_map);
                    veh.direction = ribi_t::south;
                    veh.rdwr_from_convoi(&f);
                } else {
                    air_vehicle_t veh(koord3d(1, 1, 0), vehicle_stream_desc(kind), nullptr, nullptr);
                    veh.set_flag(obj_t::not_on_map);
                    // No flight has been simulated, so the state, heights and route indices are
                    // set by hand, and before the save, which would otherwise miss them.
                    veh.set_flight_state(air_vehicle_t::circling);
                    veh.flying_height = 48;
                    veh.target_height = 48;
                    veh.takeoff = 0;
                    veh.touchdown = 2;
                    veh.search_for_stop = 2;
                    veh.rdwr_from_convoi(&f);
                }
                if (f.close()) return 1;
            }
            const std::string out = dir + "/vehicle_" + std::to_string(v) + "_kind" + std::to_string(kind);
            // The kind sits above the low four bits, which hold 12 plus the version: version 1
            // gives 13 + 16 * kind.
            if (!write_stream_seed(tmp, header, {(unsigned char)(v | 12 | (kind << 4))}, out)) return 1;
        }
    }
    remove(tmp.c_str());
    return 0;
}
