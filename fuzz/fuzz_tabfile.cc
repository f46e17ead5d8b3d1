// Feeds bytes to the tab-file reader as a file and queries what it stored.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "dataobj/tabfile.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_tabfile_" + std::to_string(getpid()) + ".tab";
    // Every expanded pair is echoed to standard output; keep the fuzzer's output readable.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    tabfile_t file;
    if (file.open(path.c_str())) {
        tabfileobj_t obj;
        for (int i = 0; i < 16 && file.read(obj); i++) {
            obj.get_int("a", 0);
            obj.get_int64("b", 0);
            obj.get_string("name", "");
            delete[] obj.get_ints("list");
            delete[] obj.get_sint64s("list");
            obj.unused("#");
        }
    }
    remove(path.c_str());
    return 0;
}
