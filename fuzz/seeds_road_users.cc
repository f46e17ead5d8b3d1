// Writes an object list with a city car, a plain and an animated pedestrian in each fuzzed
// version as seeds.
#include <string>

#include "dataobj/objlist.h"
#include "stream_seed.h"
#include "traffic_stream.h"

// Puts a car and two pedestrians, all made on the ground at (1,1), into an object list and saves
// that list alone for each of four versions. The world exists only to supply the ground and is
// rebuilt every round.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    // Registered once, ahead of the loop that creates the car and pedestrians.
    register_traffic_stream_descs();
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        const long header = write_stream_header(tmp, traffic_versions[v]);
        if (!header) return 1;
        {
            karte_t world;
            make_traffic_world(world);
            grund_t* gr = world.lookup_kartenboden(koord(1, 1));
            // Declared after world, so it is destroyed before it.
            objlist_t list;
            private_car_t* car = new private_car_t(gr);
            list.add(car);
            for (int i = 0; i < 2; i++) list.add(new pedestrian_t(gr));
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", traffic_versions[v])) return 1;
            list.rdwr(&f, gr->get_pos());
            if (f.close()) return 1;
        }
        // The shift binds tighter than the or: the version sits in the low two bits under a fixed
        // 3, giving 12 for v = 0 and 15 for v = 3.
        if (!write_stream_seed(tmp, header, {(unsigned char)(v | 3 << 2)},
                               dir + "/road_users_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}
