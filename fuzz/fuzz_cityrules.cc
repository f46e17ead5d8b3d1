// Feeds bytes to the city rules: with a first byte of 0 the rest is a cityrules.tab read as at
// a reload, else it is the rules record of a current binary savegame. Either way the rules in
// force are then written as a record and read back, which must succeed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "jorcity.h"
#include "jordebug.h"
#include "stream_seed.h"

namespace {

std::string path, folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    env_t::verbose_debug = 0;
    env_t::user_dir = nullptr;
    path = fuzz_stream_path("cityrules");
    folder = path + ".pak/";
    std::filesystem::create_directories(folder + "config");
    // The rules folder outlives each input; it goes when the fuzzer ends.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    stadt_t::cityrules_reset();
    if (data[0] == 0) {
        FILE* f = fopen((folder + "config/cityrules.tab").c_str(), "wb");
        if (!f) return 0;
        fwrite(data + 1, 1, size - 1, f);
        fclose(f);
        std::string error;
        stadt_t::cityrules_reload(folder, error);
    } else {
        if (!write_stream_file(path, "0.120.8", data + 1, size - 1)) return 0;
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            stadt_t::cityrules_rdwr(&f);
            f.close();
        }
    }
    {
        loadsave_t f;
        if (!f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8")) return 0;
        stadt_t::cityrules_rdwr(&f);
        f.close();
    }
    loadsave_t f;
    if (f.rd_open(path.c_str())) {
        stadt_t::cityrules_rdwr(&f);
        if (f.is_error()) dbg->fatal("fuzz_cityrules", "written rules do not read back: %s", f.get_error());
        f.close();
    }
    remove(path.c_str());
    return 0;
}
