// Feeds bytes to the menu configuration reader as a menuconf.tab on the registry's tables.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "dataobj/tabfile.h"
#include "jortool.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_menuconf_" + std::to_string(getpid()) + ".tab";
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
        tabfileobj_t contents;
        file.read(contents);
        tool_t::init_menu();
        // An entry naming the main menu stops the program; here it only ends the reading.
        tool_t::read_menu_entries(contents);
        tool_t::update_toolbars();
        tool_t::exit_menu();
    }
    remove(path.c_str());
    return 0;
}
