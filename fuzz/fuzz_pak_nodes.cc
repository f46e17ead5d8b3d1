// Reads the input as one pak file with every node reader registered, then resolves its
// references. The errors that stop the program by design (a ROOT with data, an unknown image
// version, a reference that must resolve) go to the loader's fatal hook here: it ends the
// current file, so the fuzzer explores on instead of stopping at the first such input.
// Leak checks are off while a file is read: descriptors are never freed by design, and the
// registries replace an object of the same name without freeing the earlier one (references
// resolved before may still point at it). Bounds and use-after-free checks stay on.
#include <cstddef>
#include <cstdint>

#include "dataobj/environment.h"
#include "descriptor/reader/obj_reader.h"
#include "display/image_store.h"

#if defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define JOR_HAVE_LSAN 1
#endif
#endif

namespace {

void note_fatal(const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = false;
    if (!once) {
        once = true;
        env_t::verbose_debug = 0;
        obj_reader_t::fatal_hook = note_fatal;
    }
    const image_id images_before = get_image_count();
    {
#ifdef JOR_HAVE_LSAN
        __lsan::ScopedDisabler lasting_descriptors;
#endif
        obj_reader_t::read_memory("fuzz.pak", data, size);
        obj_reader_t::resolve_xrefs();
    }
    // Image numbers are not needed afterwards; keep the renderer's table from growing.
    display_free_all_images_above(images_before);
    return 0;
}
