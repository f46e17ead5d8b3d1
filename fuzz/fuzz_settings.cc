// Feeds arbitrary bytes to the settings.xml reader (environment and default settings records,
// binary or XML) through a file, as the program reads it at start-up, and to the reader of the
// settings-only stream that starting a new world leaves in default.sve.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "gui/settings_frame.h"

namespace {

std::string record_of(settings_t& s) {
    loadsave_t out;
    if (!out.wr_open_memory(loadsave_t::binary, "settings only/", "0.120.8.22")) return std::string();
    s.rdwr(&out);
    out.close();
    return out.take_memory();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/jor_fuzz_settings_" + std::to_string(getpid()) + ".xml";
    env_t::verbose_debug = 0;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    env_t::read_settings_xml(path.c_str());
    // A refused or broken file is kept aside; remove whatever is left.
    remove(path.c_str());
    remove((path + ".newer").c_str());
    remove((path + ".broken").c_str());

    // The settings block alone, behind a header naming no pak set, as the settings editor's
    // "Default.sve" reads it: refused streams leave the settings as they were.
    loadsave_t file;
    if (file.rd_open_memory(std::string((const char*)data, size))) {
        settings_t scratch;
        const std::string before = record_of(scratch);
        // A refusal must leave every field as it was.
        if (!settings_frame_t::read_settings_only(file, scratch) && record_of(scratch) != before) abort();
        file.close();
    }
    return 0;
}
