// Feeds bytes to the company record (with its accounts) as the body of a binary savegame of
// the version the first byte chooses, the second byte the slot; then completes the company,
// runs a month change and writes it again.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "company_stream.h"
#include "dataobj/environment.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "stream_seed.h"

namespace {

std::string path, out_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    env_t::verbose_debug = 0;
    path = fuzz_stream_path("company");
    out_path = path + ".out";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 20) return 0;
    const char* version = company_versions[data[0] % company_version_count];
    if (!write_stream_file(path, version, data + 2, size - 2)) return 0;
    player_t company(uint8(data[1] % 16));
    bool read = false;
    {
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            company.rdwr(&f);
            read = !f.is_error();
            f.close();
        }
    }
    if (read) {
        company.finish_rd();
        company.new_month();
        company.can_afford(-1);
        loadsave_t f;
        if (f.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", version)) {
            company.rdwr(&f);
            f.close();
        }
        remove(out_path.c_str());
    }
    remove(path.c_str());
    return 0;
}
