// Writes the record of each demo factory of the fuzz world, in each fuzzed version, as seeds.
#include <string>

#include "dataobj/loadsave.h"
#include "factory_load_stream.h"
#include "stream_seed.h"

// Makes sixteen seeds, four versions times four factory places, after the demo set has loaded. A
// new world for each pair keeps the steps run on one factory out of the next record. The header,
// the record and the finished seed pass through one temporary file in that order.
int main(int argc, char** argv) {
    if (argc < 2 || !load_factory_demo_set()) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        for (int k = 0; k < 4; k++) {
            const long header = write_stream_header(tmp, factory_record_versions[v]);
            if (!header) return 1;
            {
                karte_t world;
                make_factory_record_world(world);
                fabrik_t* fab = fabrik_t::get_fab(factory_record_places[k]);
                if (!fab) return 1;
                fab->set_name("Seed Works");
                // The steps add up to 73000, so the record holds a factory that has run, not one
                // just built.
                for (uint32 t : {1000u, 2000u, 70000u}) fab->step(t);
                loadsave_t f;
                if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", factory_record_versions[v])) return 1;
                fab->rdwr(&f);
                if (f.close()) return 1;
            }
            const std::string name = dir + "/factory_record_" + std::to_string(v) + "_" + std::to_string(k);
            // The extra byte is v, the index into factory_record_versions, not the version text.
            if (!write_stream_seed(tmp, header, {(unsigned char)v}, name)) return 1;
        }
    }
    remove(tmp.c_str());
    return 0;
}
