// Feeds bytes to the theme reader as a theme file (fonts are not loaded).
#include <cstdint>
#include <memory>

#include "dataobj/environment.h"
#include "descriptor/reader/obj_reader.h"
#include "gui/gui_theme.h"
#include "tab_input_file.h"

namespace {
std::unique_ptr<tab_input_file_t> input;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The demo theme's skins stand registered, as at start: a theme whose images name no skin
    // set keeps them, and one that leaves no divider is the fatal error the program means.
    obj_reader_t::read_file(JOR_BUILD_DIR "/themes/jorvalund-skins.pak");
    input = std::make_unique<tab_input_file_t>("theme");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!input->write(data, size)) return 0;
    gui_theme_t::themes_init(input->path.c_str(), false);
    input->remove();
    return 0;
}
