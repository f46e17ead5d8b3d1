// Test helper: reads the demo pak set the build generates (${build}/pak/), whole (with the demo
// theme's skins first) or some of its files, each time into empty registries, as a fresh start
// of the program would.
#pragma once

#include <initializer_list>
#include <string>

#include "descriptor/reader/obj_reader.h"
#include "display/image_store.h"

namespace demo_pakset {

inline std::string folder() {
    return std::string(JOR_BUILD_DIR) + "/pak/";
}

// The demo theme's pak of interface skins (${build}/themes/); the program reads it before the
// pak set, whose final check wants these skins.
inline std::string theme_pak() {
    return std::string(JOR_BUILD_DIR) + "/themes/jorvalund-skins.pak";
}

// Forgets and frees whatever pak objects an earlier test left, with their images.
inline void unload() {
    display_free_all_images_above(0);
    obj_reader_t::unload_all();
}

// Unloads on creation and again when it goes: a test reading pak files into the registries
// leaves nothing registered for the next test of the process, even when an assertion ends it.
struct unloaded_around_t {
    unloaded_around_t() { unload(); }
    ~unloaded_around_t() { unload(); }
    unloaded_around_t(const unloaded_around_t&) = delete;
    unloaded_around_t& operator=(const unloaded_around_t&) = delete;
};

// Loads the whole folder like start-up does; false when no pak file was found.
inline bool load() {
    unload();
    obj_reader_t::read_file(theme_pak().c_str());
    return obj_reader_t::load(folder().c_str(), "Loading the demo set");
}

// Reads the named files of the set in order, then resolves their references.
inline void read_and_resolve(std::initializer_list<const char*> files) {
    unload();
    for (const char* file : files) obj_reader_t::read_file((folder() + file).c_str());
    obj_reader_t::resolve_xrefs();
}

} // namespace demo_pakset
