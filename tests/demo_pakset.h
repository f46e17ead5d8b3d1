// Test helper: reads the demo pak set the build generates (${build}/pak/), whole or some of
// its files. Leak checking pauses meanwhile: descriptors live until the process ends by design.
#pragma once

#include <initializer_list>
#include <string>

#include "descriptor/reader/obj_reader.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace demo_pakset {

inline std::string folder() {
    return std::string(JOR_BUILD_DIR) + "/pak/";
}

// Runs read with leak checking paused.
template <class F>
auto without_leak_check(F read) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    auto result = read();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return result;
}

// Loads the whole folder like start-up does; false when no pak file was found.
inline bool load() {
    return without_leak_check([] { return obj_reader_t::load(folder().c_str(), "Loading the demo set"); });
}

// Reads the named files of the set in order, then resolves their references.
inline void read_and_resolve(std::initializer_list<const char*> files) {
    without_leak_check([&] {
        for (const char* file : files) obj_reader_t::read_file((folder() + file).c_str());
        obj_reader_t::resolve_xrefs();
        return true;
    });
}

} // namespace demo_pakset
