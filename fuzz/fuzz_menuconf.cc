// Feeds bytes to the menu configuration reader as a menuconf.tab on the registry's tables.
#include <cstdint>
#include <memory>

#include "dataobj/tabfile.h"
#include "jortool.h"
#include "tab_input_file.h"

namespace {
std::unique_ptr<tab_input_file_t> input;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input = std::make_unique<tab_input_file_t>("menuconf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!input->write(data, size)) return 0;
    tabfile_t file;
    if (file.open(input->path.c_str())) {
        tabfileobj_t contents;
        file.read(contents);
        tool_t::init_menu();
        // An entry naming the main menu stops the program; here it only ends the reading.
        tool_t::read_menu_entries(contents);
        tool_t::update_toolbars();
        tool_t::exit_menu();
    }
    input->remove();
    return 0;
}
