// Feeds bytes to the theme reader as a theme file (fonts are not loaded).
#include <cstdint>
#include <memory>

#include "dataobj/environment.h"
#include "gui/gui_theme.h"
#include "tab_input_file.h"

namespace {
std::unique_ptr<tab_input_file_t> input;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input = std::make_unique<tab_input_file_t>("theme");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!input->write(data, size)) return 0;
    gui_theme_t::themes_init(input->path.c_str(), false);
    input->remove();
    return 0;
}
