// Writes the bodies of small vehicle route records (empty, one point, a winding route with
// heights and invalid positions) in each fuzzed version as seeds.
#include <cstdio>
#include <string>

#include "dataobj/route.h"
#include "route_stream.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    route_t routes[3];
    routes[1].append(koord3d(4, 5, 0));
    for (sint16 i = 0; i < 40; i++)
        routes[2].append(koord3d((sint16)(i / 2), (sint16)((i + 1) / 2), (sint8)(i % 5 - 2)));
    routes[2].append(koord3d::invalid);
    for (int v = 0; v < 2; v++) {
        const long header = write_route_header(tmp, v);
        if (!header) return 1;
        for (int n = 0; n < 3; n++) {
            {
                loadsave_t f;
                if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", route_versions[v])) return 1;
                routes[n].rdwr(&f);
                if (f.close()) return 1;
            }
            if (!write_stream_seed(tmp, header, {(unsigned char)v},
                                   dir + "/route_" + std::to_string(v) + "_" + std::to_string(n)))
                return 1;
        }
    }
    remove(tmp.c_str());
    return 0;
}
