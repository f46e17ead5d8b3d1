// Writes small old signal block lists (pairs, block ends, pre- and choose signals) in each
// fuzzed version as seeds.
#include <cstdio>
#include <string>
#include <vector>

#include "dataobj/loadsave.h"
#include "jorobj.h"
#include "old_blocks_stream.h"

namespace {
class half_record_t : public obj_t {
public:
    explicit half_record_t(koord3d p) : obj_t(p) { set_flag(not_on_map); }
    typ get_typ() const override { return signal; }
    image_id get_image() const override { return IMG_EMPTY; }
};
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    struct half_t {
        sint16 type;
        koord3d pos;
        uint8 blockend, dir;
    };
    const std::vector<std::vector<half_t>> blocks = {
        {{8, koord3d(1, 1, 0), 0, 4}, {8, koord3d(1, 2, 0), 0, 1}},
        {{96, koord3d(2, 1, 0), 1, 4}, {95, koord3d(2, 2, 0), 0, 1}, {8, koord3d(3, 3, 0), 1, 2}}};
    for (int v = 0; v < 4; v++) {
        const long header = write_old_blocks_header(tmp, v);
        if (!header) return 1;
        {
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", old_block_versions[v])) return 1;
            sint32 b = (sint32)blocks.size();
            f.rdwr_long(b);
            for (const auto& block : blocks) {
                sint32 n = (sint32)block.size();
                f.rdwr_long(n);
                for (const half_t& h : block) {
                    f.wr_obj_id(h.type);
                    half_record_t rec(h.pos);
                    rec.obj_t::rdwr(&f);
                    uint8 blockend = h.blockend, state = 0, d = h.dir;
                    f.rdwr_byte(blockend);
                    f.rdwr_byte(state);
                    f.rdwr_byte(d);
                }
                if (f.is_version_less(88, 6)) {
                    uint32 ignored = 0;
                    f.rdwr_long(ignored);
                    f.rdwr_long(ignored);
                } else {
                    uint16 ignored = 0;
                    f.rdwr_short(ignored);
                }
            }
            if (f.close()) return 1;
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/old_blocks_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}
