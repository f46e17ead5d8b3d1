// Feeds bytes to the tab-file reader as a file and queries what it stored.
#include <cstdint>
#include <memory>

#include "dataobj/tabfile.h"
#include "tab_input_file.h"

namespace {
std::unique_ptr<tab_input_file_t> input;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input = std::make_unique<tab_input_file_t>("tabfile");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!input->write(data, size)) return 0;
    tabfile_t file;
    if (file.open(input->path.c_str())) {
        tabfileobj_t obj;
        // Reading stops after 16 objects even if more would follow, which bounds the work done for
        // one input.
        for (int i = 0; i < 16 && file.read(obj); i++) {
            obj.get_int("a", 0);
            obj.get_int64("b", 0);
            obj.get_string("name", "");
            // get_ints and get_sint64s hand over new[] arrays, so both results are deleted here;
            // dropping either would leak for each object read.
            delete[] obj.get_ints("list");
            delete[] obj.get_sint64s("list");
            obj.unused("#");
        }
    }
    input->remove();
    return 0;
}
