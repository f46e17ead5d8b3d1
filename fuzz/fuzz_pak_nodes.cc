// Reads the input as one pak file with every node reader registered, then resolves its
// references. The errors that stop the program by design (a ROOT with data, an unknown image
// version, a reference that must resolve) go to the loader's fatal hook here: it ends the
// current file, so the fuzzer explores on instead of stopping at the first such input.
// After each input the pak set is unloaded, so that memory stays flat however many inputs
// run, and the leak check covers every replaced and refused descriptor.
#include <cstddef>
#include <cstdint>

#include "dataobj/environment.h"
#include "descriptor/reader/obj_reader.h"
#include "display/image_store.h"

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
    obj_reader_t::read_memory("fuzz.pak", data, size);
    obj_reader_t::resolve_xrefs();
    // The renderer's records point into the images: released before the images are.
    display_free_all_images_above(images_before);
    obj_reader_t::unload_all();
    return 0;
}
